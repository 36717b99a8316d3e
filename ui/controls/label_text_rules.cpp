/*
 * Turns the words of the "align" and "valign" attributes into DrawText flag bits, and decides how
 * far painted label text moves down. These are pure functions on the flag word and need no window.
 */
#include "ui/controls/label_text_rules.h"

#include <algorithm>

namespace SkinUI {
namespace {

bool Contains(std::wstring_view value, std::wstring_view word) {
    return value.find(word) != std::wstring_view::npos;
}

}  // namespace

// Words are found as substrings and applied in the fixed order left, center, right. For example,
// "left center" ends with kCenter set and kRight cleared.
uint32_t ApplyHorizontalAlignWords(uint32_t style, std::wstring_view value) {
    if (Contains(value, L"left")) style &= ~(TextStyle::kCenter | TextStyle::kRight);
    if (Contains(value, L"center")) {
        style &= ~TextStyle::kRight;
        style |= TextStyle::kCenter;
    }
    if (Contains(value, L"right")) {
        style &= ~TextStyle::kCenter;
        style |= TextStyle::kRight;
    }
    return style;
}

uint32_t ApplyVerticalAlignWords(uint32_t style, std::wstring_view value) {
    if (Contains(value, L"top")) style &= ~(TextStyle::kVCenter | TextStyle::kBottom);
    if (Contains(value, L"vcenter")) {
        style &= ~TextStyle::kBottom;
        style |= TextStyle::kVCenter;
    }
    if (Contains(value, L"bottom")) {
        style &= ~TextStyle::kVCenter;
        style |= TextStyle::kBottom;
    }
    return style;
}

bool LabelTextNeedsMeasuring(uint32_t style) noexcept {
    return (style & ~TextStyle::kSingleLine) != 0;
}

int32_t LabelTextTopOffset(uint32_t style, int32_t rectHeight, int32_t textHeight) noexcept {
    if (!LabelTextNeedsMeasuring(style)) return 0;
    // The subtraction is done in 64 bits so it cannot overflow. A text taller than its rectangle
    // gives a negative free height, which the max below turns into an offset of 0.
    const int64_t free = int64_t{rectHeight} - textHeight;
    int64_t offset = 0;
    // With the default kVCenter | kSingleLine, the kSingleLine bit makes this test true. A
    // 40-pixel rectangle with 16-pixel text then moves down max(0, 24 / 2) = 12.
    if ((style & ~TextStyle::kVCenter) != 0) {
        offset = std::max<int64_t>(0, free / 2);
    } else if ((style & ~TextStyle::kBottom) != 0) {
        offset = std::max<int64_t>(0, free);
    }
    return static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
}

}  // namespace SkinUI
