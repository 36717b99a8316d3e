/*
 * Checks the pure rules behind labels and progress bars. Alignment words in an attribute switch
 * style bits on or off, starting from whatever style the label already has. A style and two
 * heights give the top offset at which label text is painted. A raw progress range is normalised
 * before the fill rectangle is computed from it, and each case runs both steps in that order. The
 * tables include rounding, inverted ranges and the int32 limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ui/controls/label_text_rules.h"
#include "ui/controls/progress_range.h"

namespace {

using namespace SkinUI;

// Each case starts from a given style and checks the style after the words are applied, so a word
// that clears a bit (for example "left" removing kRight) is tested as well as one that sets a bit.
TEST(LabelTextRules, AlignmentWords) {
    using namespace TextStyle;
    const struct {
        const wchar_t* value;
        bool vertical;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {L"center", false, kLabelDefault, kLabelDefault | kCenter},
        {L"right", false, kLabelDefault | kCenter, kLabelDefault | kRight},
        {L"left", false, kLabelDefault | kRight, kLabelDefault},
        {L"left right", false, kLabelDefault, kLabelDefault | kRight},   // the last word found wins
        {L"right,center", false, kLabelDefault, kLabelDefault | kRight},  // order of the rules, not of the text
        {L"middle", false, kLabelDefault | kCenter, kLabelDefault | kCenter},
        {L"center", true, kLabelDefault, kLabelDefault},  // "center" is no vertical word
        {L"top", true, kLabelDefault, kSingleLine},
        {L"bottom", true, kLabelDefault, kSingleLine | kBottom},
        {L"vcenter", true, kSingleLine | kBottom, kLabelDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + wcslen(c.value)));
        // The vertical flag picks which word set is read; a word from the other set leaves the
        // style as it was, as the "center" case with vertical true shows.
        const uint32_t after = c.vertical ? ApplyVerticalAlignWords(c.before, c.value)
                                          : ApplyHorizontalAlignWords(c.before, c.value);
        EXPECT_EQ(after, c.after);
    }
}

// Worked example for the default style: rect 40 minus text 16 leaves 24 free pixels, and half of
// that is 12. With 41 the free height is 25, and 25 / 2 rounds down to 12. kVCenter alone takes
// the whole 24.
TEST(LabelTextRules, TopOffsetOfPaintedText) {
    using namespace TextStyle;
    const struct {
        const char* what;
        uint32_t style;
        int32_t rectHeight;
        int32_t textHeight;
        int32_t offset;
    } cases[] = {
        {"default style: half the free height (the line lands a quarter below centre)", kLabelDefault, 40, 16, 12},
        {"odd free height rounds down", kLabelDefault, 41, 16, 12},
        {"single line alone: no measuring, no offset", kSingleLine, 40, 16, 0},
        {"nothing at all: no offset", 0, 40, 16, 0},
        {"vertical centring alone: the whole free height", kVCenter, 40, 16, 24},
        {"multi-line word break: half the free height", kWordBreak, 40, 16, 12},
        {"text taller than the rectangle: never negative", kLabelDefault, 10, 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LabelTextTopOffset(c.style, c.rectHeight, c.textHeight), c.offset);
    }
}

// Each case gives a raw range, the value expected after normalising it, and the fill rectangle at
// the given size. For example, 50 of 0..100 on 520 pixels fills 520 * 50 / 100 = 260. Vertically,
// 25 of 0..100 on height 200 gives a 50-pixel fill that starts at 200 - 50 = 150.
TEST(ProgressRules, RangeAndFill) {
    const struct {
        const char* what;
        ProgressRange range;
        bool horizontal;
        int32_t width;
        int32_t height;
        int32_t storedValue;
        // The rectangle the fill is drawn into, in the bar's own coordinates with its origin at
        // 0,0.
        IntRect dest;
    } cases[] = {
        {"50 of 0..100 on 520 pixels fills exactly 260", {0, 100, 50}, true, 520, 12, 50, {0, 0, 260, 12}},
        {"150 is stored as 100", {0, 100, 150}, true, 520, 12, 100, {0, 0, 520, 12}},
        {"below the minimum: nothing drawn", {10, 20, -4}, true, 100, 8, 10, {0, 0, 0, 8}},
        {"integer division rounds down", {0, 3, 1}, true, 100, 8, 1, {0, 0, 33, 8}},
        {"vertical fills from the bottom up", {0, 100, 25}, false, 10, 200, 25, {0, 150, 10, 200}},
        {"min above max: one step above min", {50, 10, 70}, true, 100, 8, 51, {0, 0, 100, 8}},
        {"the widest range does not overflow", {INT32_MIN, INT32_MAX, 0}, true, 1000, 8, 0, {0, 0, 500, 8}},
        {"min at the top of the integers", {INT32_MAX, INT32_MAX, INT32_MAX}, true, 100, 8, INT32_MAX, {0, 0, 100, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill is computed from the normalised range, not the raw one. The case with min 50
        // above max 10 stores 51 and fills the whole bar, so 51 ends up at the normalised maximum.
        const ProgressRange range = NormalizeProgress(c.range);
        EXPECT_LT(range.min, range.max);
        EXPECT_EQ(range.value, c.storedValue);
        EXPECT_EQ(ProgressFillDest(range, c.width, c.height, c.horizontal), c.dest);
    }
}

}  // namespace
