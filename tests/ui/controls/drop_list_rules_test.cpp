#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/controls/drop_list_rules.h"

namespace {

using namespace SkinUI;

TEST(DropListRules, ArrowStepsStayInsideTheList) {
    const struct {
        int32_t current, step, count, expected;
    } cases[] = {
        {2, 1, 5, 3},   {2, -1, 5, 1},
        {4, 1, 5, 4},   // no wrapping at the end
        {0, -1, 5, 0},  // nor at the start
        {-1, 1, 5, 0},  // nothing selected: forward lands on the first item
        {-1, -1, 5, 4}, // backward on the last
        {3, -5, 5, 0},  {1, 5, 5, 4},  // Home and End
        {1, INT_MAX, 5, 4}, {1, INT_MIN, 5, 0},  // no overflow
        {7, 1, 5, 0},   // a stale index outside the list starts over
        {0, 1, 0, -1},  // an empty list has nothing to reach
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SteppedItem(c.current, c.step, c.count), c.expected)
            << c.current << " " << c.step << " " << c.count;
    }
}

TEST(DropListRules, TypedLettersPickTheItemTheyBegin) {
    const std::vector<std::wstring> languages = {L"English", L"简体中文", L"Deutsch", L"Español",
                                                 L"Português", L"Polski", L"Italiano"};
    const struct {
        const wchar_t* typed;
        int32_t current;
        int32_t expected;
    } cases[] = {
        {L"d", -1, 2},
        {L"D", 0, 2},      // letters compare without case
        {L"e", 0, 3},      // the same first letter again moves on to the next such item
        {L"e", 3, 0},      // and wraps around
        {L"ee", 0, 3},     // one letter typed twice cycles as well
        {L"eee", 3, 0},
        {L"p", 2, 4},
        {L"po", 4, 4},     // a longer prefix stays on the current item while it matches
        {L"pol", 4, 5},
        {L"POL", -1, 5},
        {L"简", 0, 1},     // any script
        {L"x", 2, -1},     // nothing begins so
        {L"espx", 3, -1},
        {L"", 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeAheadItem(languages, c.typed, c.current), c.expected)
            << std::string(c.typed, c.typed + wcslen(c.typed)) << " from " << c.current;
    }
    EXPECT_EQ(TypeAheadItem({}, L"a", -1), -1);
}

TEST(DropListRules, TheListGoesUnderTheFaceOrAboveItWhenTheScreenEndsBelow) {
    const IntRect workArea{0, 0, 1280, 1000};
    const struct {
        const char* what;
        IntRect face;
        int32_t width, height;
        IntRect expected;
    } cases[] = {
        {"room below", {100, 100, 300, 130}, 0, 200, {100, 130, 300, 330}},
        {"wider than the face", {100, 100, 300, 130}, 260, 50, {100, 130, 360, 180}},
        {"narrower list takes the face's width", {100, 100, 300, 130}, 80, 50, {100, 130, 300, 180}},
        {"no room below: above", {100, 900, 300, 930}, 0, 200, {100, 700, 300, 900}},
        {"exactly fits below", {100, 770, 300, 800}, 0, 200, {100, 800, 300, 1000}},
        {"room nowhere: moved up to the bottom", {100, 150, 300, 180}, 0, 900, {100, 100, 300, 1000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceDropList(c.face, c.width, c.height, workArea), c.expected) << c.what;
    }
}

TEST(DropListRules, RowUnderAPoint) {
    const struct {
        int32_t offset, rowHeight, count, expected;
    } cases[] = {
        {0, 24, 3, 0}, {23, 24, 3, 0}, {24, 24, 3, 1}, {71, 24, 3, 2},
        {72, 24, 3, -1},  // below the last row
        {-1, 24, 3, -1},  // above the first
        {10, 0, 3, -1},   // no rows to hit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowAt(c.offset, c.rowHeight, c.count), c.expected) << c.offset;
    }
}

}  // namespace
