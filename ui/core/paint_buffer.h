#pragma once
// The window's off-screen bitmap: the tree paints into it and the changed area is then
// copied to the window in one piece, so nothing flickers.
#include <windows.h>

#include <functional>

#include "ui/core/gdi_handles.h"

namespace SkinUI {

class CPaintBuffer {
public:
    // Paints through the buffer (made for size, compatible with compatibleWith, kept
    // between paints) and copies update to target. False when no buffer could be made.
    bool Paint(HDC target, HDC compatibleWith, SIZE size, const RECT& update, const std::function<void(HDC)>& paint);
    // Dropped when the tree is laid out afresh; the next paint makes a new one.
    void Drop();

private:
    MemoryDc dc_;
    GdiBitmap bitmap_;
    SIZE size_{};
};

}  // namespace SkinUI
