/*
 * Checks the pure box arithmetic behind the layouts: vertical and horizontal boxes, floating
 * children and tab pages, each called directly with no window. A case lists children as `Child`
 * values, `ToBoxChildren` turns them into `BoxChild` records, the placement function returns one
 * rectangle per child, and `Describe` turns both lists into text so a failure prints the whole
 * row. Two more tests record the space each measure callback is offered and feed in extreme values
 * to check that the results stay bounded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ui/layouts/box_arithmetic.h"

namespace {

using namespace SkinUI;

// A child written the way a skin would: padding, fixed size, limits, and what it
// measures (by default its fixed size).
struct Child {
    IntRect padding{};
    LayoutSize fixed{};
    LayoutSize min{};
    // Both limits default to `kDefaultMaxExtent`, so a case caps a child only where it sets `max`
    // itself.
    LayoutSize max{kDefaultMaxExtent, kDefaultMaxExtent};
    std::optional<LayoutSize> measured{};
};

std::vector<BoxChild> ToBoxChildren(const std::vector<Child>& children) {
    std::vector<BoxChild> result;
    for (const Child& c : children) {
        BoxChild box;
        box.padding = c.padding;
        box.fixed = c.fixed;
        box.min = c.min;
        box.max = c.max;
        // A measure callback is installed only when `measured` is set, and it ignores the space
        // offered, returning the same size on every call.
        if (c.measured) {
            // The size is copied out and captured by value so the callback stays valid after the
            // source vector is gone, as with the temporary `{c.page}` in the tab page test.
            const LayoutSize measured = *c.measured;
            box.measure = [measured](LayoutSize) { return measured; };
        }
        result.push_back(std::move(box));
    }
    return result;
}

// Rectangles are written as "(l,t,r,b)" one after another, so a wrong count also shows up as a
// text mismatch, and an empty list gives an empty string.
std::string Describe(const std::vector<IntRect>& rects) {
    std::string text;
    for (const IntRect& r : rects) {
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    }
    return text;
}

// `childPadding` is the gap between neighbours on the main axis, `align` acts on the cross axis,
// and `expected` holds one rectangle per child in markup order.
struct BoxCase {
    const char* what;
    IntRect client;
    int32_t childPadding;
    BoxAlign align;
    std::vector<Child> children;
    std::vector<IntRect> expected;
};

void Check(const BoxCase& c, bool vertical) {
    SCOPED_TRACE(c.what);
    const BoxPlacement placed = vertical ? PlaceVerticalBox(c.client, c.childPadding, c.align, ToBoxChildren(c.children))
                                         : PlaceHorizontalBox(c.client, c.childPadding, c.align, ToBoxChildren(c.children));
    EXPECT_EQ(Describe(placed.rects), Describe(c.expected));
}

TEST(VerticalBox, PlacesChildrenAsTheArithmeticSays) {
    // Worked for the padding case: the first child uses 3 + 20 + 2 = 25, so the stretchable one
    // starts at 25 + 4 = 29 and gets 100 - 25 - 4 - 1 = 70, ending at 99. With no side padding it
    // spans the full width, while the first is inset 5 on each side.
    const BoxCase cases[] = {
        {"two stretchable children share 149: 74, and the last takes the remainder 75",
         {0, 0, 100, 180}, 0, BoxAlign::Start,
         {{.fixed = {0, 30}}, {.fixed = {0, 1}}, {}, {}},
         {{0, 0, 100, 30}, {0, 30, 100, 31}, {0, 31, 100, 105}, {0, 105, 100, 180}}},
        {"childpadding 5 between three children adds 10 to the fixed total",
         {0, 0, 50, 100}, 5, BoxAlign::Start,
         {{.fixed = {0, 10}}, {}, {.fixed = {0, 10}}},
         {{0, 0, 50, 10}, {0, 15, 50, 85}, {0, 90, 50, 100}}},
        {"a fixed width 200 centred with integer division",
         {0, 0, 501, 50}, 0, BoxAlign::Center,
         {{.fixed = {200, 20}}, {.fixed = {201, 20}}},
         {{150, 0, 350, 20}, {150, 20, 351, 40}}},
        {"right alignment keeps the right padding",
         {10, 10, 110, 60}, 0, BoxAlign::End,
         {{.padding = {0, 0, 7, 0}, .fixed = {30, 20}}},
         {{73, 10, 103, 30}}},
        {"a min height above the share overflows the client area",
         {0, 0, 40, 100}, 0, BoxAlign::Start,
         {{.fixed = {0, 60}}, {.min = {0, 80}}},
         {{0, 0, 40, 60}, {0, 60, 40, 140}}},
        {"paddings move the child and shrink what the stretchable ones share",
         {0, 0, 100, 100}, 0, BoxAlign::Start,
         {{.padding = {5, 3, 5, 2}, .fixed = {0, 20}}, {.padding = {0, 4, 0, 1}}},
         {{5, 3, 95, 23}, {0, 29, 100, 99}}},
        {"a label without height takes its measured text height, width spans the client",
         {0, 0, 300, 100}, 0, BoxAlign::Start,
         {{.measured = LayoutSize{57, 24}}, {}},
         {{0, 0, 300, 24}, {0, 24, 300, 100}}},
        {"max height caps a stretchable child; width is limited by max and raised by min width",
         {0, 0, 100, 100}, 0, BoxAlign::Start,
         {{.min = {120, 0}, .max = {kDefaultMaxExtent, 30}}, {.max = {40, kDefaultMaxExtent}}},
         {{0, 0, 120, 30}, {0, 30, 40, 100}}},
        {"no children", {0, 0, 10, 10}, 5, BoxAlign::Start, {}, {}},
    };
    for (const BoxCase& c : cases) Check(c, true);
}

TEST(HorizontalBox, PlacesChildrenAsTheArithmeticSays) {
    // Worked: three stretchable children in 100 get 100 / 3 = 33 each, and the last gets 100 - 66
    // = 34. With gap 4, the first child spans 2..22, its right padding ends at 25, and the gap
    // starts the next at 29. Centring gives (41 - 10) / 2 = 15 and (41 - 11) / 2 = 15. A measure
    // returning width 0 makes the child share 60 - 20 = 40 despite its fixed 20.
    const BoxCase cases[] = {
        {"a label without width between two 10-wide spacers stretches, whatever it measures",
         {0, 0, 100, 30}, 0, BoxAlign::Start,
         {{.fixed = {10, 0}}, {.measured = LayoutSize{57, 24}}, {.fixed = {10, 0}}},
         {{0, 0, 10, 30}, {10, 0, 90, 30}, {90, 0, 100, 30}}},
        {"three stretchable children: the last takes the rounding remainder",
         {0, 0, 100, 10}, 0, BoxAlign::Start,
         {{}, {}, {}},
         {{0, 0, 33, 10}, {33, 0, 66, 10}, {66, 0, 100, 10}}},
        {"childpadding between children and paddings around them",
         {0, 0, 100, 20}, 4, BoxAlign::Start,
         {{.padding = {2, 1, 3, 1}, .fixed = {20, 0}}, {}},
         {{2, 1, 22, 19}, {29, 0, 100, 20}}},
        {"vertical centring with integer division",
         {0, 0, 50, 41}, 0, BoxAlign::Center,
         {{.fixed = {10, 10}}, {.fixed = {10, 11}}},
         {{0, 15, 10, 25}, {10, 15, 20, 26}}},
        {"bottom alignment keeps the bottom padding",
         {0, 0, 50, 40}, 0, BoxAlign::End,
         {{.padding = {0, 0, 0, 5}, .fixed = {10, 10}}},
         {{0, 25, 10, 35}}},
        {"a measured width of 0 with a fixed width stretches too",
         {0, 0, 60, 10}, 0, BoxAlign::Start,
         {{.fixed = {20, 0}, .measured = LayoutSize{0, 0}}, {.fixed = {20, 0}}},
         {{0, 0, 40, 10}, {40, 0, 60, 10}}},
        {"min width above the share overflows",
         {0, 0, 50, 10}, 0, BoxAlign::Start,
         {{.fixed = {30, 0}}, {.min = {40, 0}}},
         {{0, 0, 30, 10}, {30, 0, 70, 10}}},
    };
    for (const BoxCase& c : cases) Check(c, false);
}

TEST(BoxLayouts, MeasureIsOfferedTheSpaceTheRulesName) {
    // Vertical: the offered height shrinks as children are placed; the offered width is
    // the client width less padding.
    std::vector<LayoutSize> offers;
    BoxChild probe;
    probe.padding = {3, 2, 4, 1};
    // The callback records every offer by reference, so the copies of `probe` made for the child
    // list still write into `offers`.
    probe.measure = [&](LayoutSize offered) {
        offers.push_back(offered);
        return LayoutSize{0, 10};
    };
    BoxChild spacer;
    spacer.fixed = {0, 25};
    PlaceVerticalBox({0, 0, 100, 80}, 0, BoxAlign::Start, {spacer, probe});
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], (LayoutSize{93, 80}));  // measuring pass: the whole height
    EXPECT_EQ(offers[1], (LayoutSize{93, 53}));  // placing pass: 80 - 25 - 2 left

    // Horizontal: a child without fixed width is not asked while counting, only while
    // placing.
    offers.clear();
    // The single offer is 100 - 3 - 4 = 97 wide and 80 - 2 - 1 = 77 high, the client less the
    // probe's padding.
    PlaceHorizontalBox({0, 0, 100, 80}, 0, BoxAlign::Start, {probe});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], (LayoutSize{97, 77}));
}

TEST(BoxLayouts, HostileValuesStayFinite) {
    const int32_t huge = INT32_MAX;
    const std::vector<Child> hostile = {
        {.padding = {huge, huge, huge, huge}, .fixed = {huge, huge}},
        {.padding = {-huge, -huge, -huge, -huge}},
        {.min = {huge, huge}, .max = {0, 0}},   // min above max
        {.min = {50, 50}, .max = {10, 10}},
        {.fixed = {-5, -5}, .measured = LayoutSize{-100, -100}},
        {.max = {-3, -3}},
    };
    // The clients are a normal one, an inverted one and one spanning the whole `int32_t` range.
    // Each is tried with gaps 0 and `INT32_MAX`, centred vertically and end-aligned horizontally.
    for (const IntRect& client : {IntRect{0, 0, 100, 100}, IntRect{100, 100, 0, 0}, IntRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}) {
        for (int32_t gap : {0, huge}) {
            for (bool vertical : {true, false}) {
                // Fresh children are built for each run, and only the rectangle count and child
                // 3's height are checked.
                const auto children = ToBoxChildren(hostile);
                const BoxPlacement placed = vertical ? PlaceVerticalBox(client, gap, BoxAlign::Center, children)
                                                     : PlaceHorizontalBox(client, gap, BoxAlign::End, children);
                EXPECT_EQ(placed.rects.size(), hostile.size());
                // Min above max: the max wins, so nothing asks for a 2-billion-pixel control.
                EXPECT_LE(placed.rects[3].bottom - placed.rects[3].top, 50);
            }
        }
    }
}

// Each edge is its fraction of the parent's extent, truncated, plus `xy`. The right and bottom
// edges also add `size`. Worked: 0.5 × 200 - 10 = 90 and 100 - 10 + 20 = 110. Likewise 0.333 × 100
// = 33.3 gives 33 and -0.25 × 10 = -2.5 gives -2, while 1e300 saturates to `INT32_MAX`.
TEST(FloatingChild, EdgesMoveByTheirFractionOfTheParent) {
    const struct {
        const char* what;
        LayoutSize parent;
        FloatFractionsValue fractions;
        LayoutSize xy;
        LayoutSize size;
        IntRect expected;
    } cases[] = {
        {"no fractions: fixed position and size", {200, 100}, {}, {5, 6}, {20, 10}, {5, 6, 25, 16}},
        {"centred on the middle", {200, 100}, {0.5, 0.5, 0.5, 0.5}, {-10, -5}, {20, 10}, {90, 45, 110, 55}},
        {"fractions truncate towards zero", {100, 10}, {0.333, -0.25, 0.999, 0}, {0, 0}, {0, 0}, {33, -2, 99, 0}},
        {"stretching with the parent", {300, 50}, {0, 0, 1, 1}, {0, 0}, {0, 0}, {0, 0, 300, 50}},
        {"absurd fractions saturate", {1000, 1000}, {1e300, -1e300, 0, 0}, {0, 0}, {0, 0},
         {INT32_MAX, INT32_MIN, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe({PlaceFloating(c.parent, c.fractions, c.xy, c.size)}), Describe({c.expected}));
    }
}

// In the client (10,10,110,110), padding {1,2,3,4} gives (11,12,107,106). A min height of 200 ends
// the page at 210 past the client, and max width 50 ends it at 60. A fixed size keeps the top-left
// corner, and padding past the area collapses the page to the point (210,210).
TEST(TabPage, FillsTheClientAreaUnlessItMeasuresOtherwise) {
    const struct {
        const char* what;
        Child page;
        IntRect expected;
    } cases[] = {
        {"no size: everything inside its padding", {.padding = {1, 2, 3, 4}}, {11, 12, 107, 106}},
        {"a fixed size stays", {.fixed = {40, 30}}, {10, 10, 50, 40}},
        {"limits apply", {.min = {0, 200}, .max = {50, kDefaultMaxExtent}}, {10, 10, 60, 210}},
        {"padding larger than the area gives an empty page", {.padding = {200, 200, 0, 0}}, {210, 210, 210, 210}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IntRect client{10, 10, 110, 110};
        EXPECT_EQ(Describe({PlaceTabPage(client, ToBoxChildren({c.page}).front())}), Describe({c.expected}));
    }
}

}  // namespace
