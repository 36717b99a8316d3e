#pragma once
// Where a borderless window goes and what part of it a point is over: plain arithmetic
// on rectangles, so that the rules can be checked as tables without a display.
#include <cstdint>

#include "ui/core/value_grammar.h"

namespace SkinUI {

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const IntPoint&) const = default;
};

// Top-left corner of a width x height window centred on reference, then moved so that
// it starts inside workArea and, where it can, ends inside it too.
IntPoint CenteredPosition(const IntRect& reference, const IntRect& workArea, int32_t width, int32_t height);

// What a point of a skinned window's client area does when the system asks for a
// non-client hit. The numbers are the Win32 HT* values.
enum class FrameHit : int32_t {
    Client = 1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

// The resize bands and caption strip of a frame, both as the markup writes them.
struct FrameMetrics {
    IntRect sizeBox;      // band widths left, top, right, bottom
    IntRect caption;      // left inset, top, right inset, bottom
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool maximised = false;
};

// Resize bands first (never while maximised), then the caption strip; Client elsewhere.
// Caption means "in the strip": whether a control there keeps the click is the caller's.
FrameHit HitTestFrame(const FrameMetrics& frame, IntPoint point);

}  // namespace SkinUI
