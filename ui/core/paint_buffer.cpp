/*
 * Keeps one memory DC and bitmap between paints and remakes both only when the size changes or
 * either handle is missing. The callback draws the whole buffer, and then only the update
 * rectangle is copied to the target at the same coordinates.
 */
#include "ui/core/paint_buffer.h"

namespace SkinUI {

bool CPaintBuffer::Paint(HDC target, HDC compatibleWith, SIZE size, const RECT& update,
                         const std::function<void(HDC)>& paint) {
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (!dc_ || !bitmap_ || size.cx != size_.cx || size.cy != size_.cy) {
        Drop();
        dc_.Reset(::CreateCompatibleDC(compatibleWith));
        bitmap_.Reset(::CreateCompatibleBitmap(compatibleWith, size.cx, size.cy));
        size_ = size;
    }
    // A failed creation leaves a handle empty, so the next call tries again.
    if (!dc_ || !bitmap_) return false;
    ScopedSelect select(dc_.Get(), bitmap_.Get());
    paint(dc_.Get());
    ::BitBlt(target, update.left, update.top, update.right - update.left, update.bottom - update.top, dc_.Get(),
             update.left, update.top, SRCCOPY);
    return true;
}

void CPaintBuffer::Drop() {
    bitmap_.Reset();
    dc_.Reset();
    size_ = {};
}

}  // namespace SkinUI
