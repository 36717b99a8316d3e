#pragma once
// Where a box layout puts its children, as plain arithmetic: rectangles in, rectangles
// out. The layouts feed it what they read from their controls, so the rules can be
// checked (and fuzzed) without a window.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/core/value_grammar.h"

namespace SkinUI {

struct LayoutSize {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const LayoutSize&) const = default;
};

inline constexpr int32_t kDefaultMaxExtent = 9999;

// What a box reads of one visible, non-floating child.
struct BoxChild {
    IntRect padding;
    LayoutSize fixed;
    LayoutSize min;
    LayoutSize max{kDefaultMaxExtent, kDefaultMaxExtent};
    // The child's answer to "how large would you be in this space"; without one the
    // child measures as its fixed size.
    std::function<LayoutSize(LayoutSize offered)> measure;
};

// Horizontal alignment of children in a vertical box, vertical alignment in a horizontal one.
enum class BoxAlign : int32_t { Start, Center, End };

struct BoxPlacement {
    std::vector<IntRect> rects;  // one per child, in the order given
    LayoutSize required;         // what the children asked for (for scroll bars)
};

// The vertical box asks every child for its measured height; zero makes it stretchable.
BoxPlacement PlaceVerticalBox(const IntRect& client, int32_t childPadding, BoxAlign align,
                              const std::vector<BoxChild>& children);

// The horizontal box only counts a measured width for children with a fixed width;
// every other child stretches.
BoxPlacement PlaceHorizontalBox(const IntRect& client, int32_t childPadding, BoxAlign align,
                                const std::vector<BoxChild>& children);

// A floating child relative to its parent's top-left corner: each edge moves by its
// fraction of the parent's size.
struct FloatFractionsValue {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
IntRect PlaceFloating(LayoutSize parent, const FloatFractionsValue& fractions, LayoutSize fixedXY,
                      LayoutSize fixedSize);

// The shown page of a tab layout: its padding inside the client area, its measured
// size (zero meaning "all there is"), limited by its min and max sizes.
IntRect PlaceTabPage(const IntRect& client, const BoxChild& page);

// The inner area of a rectangle shrunk by an inset on all four sides.
IntRect Deflate(const IntRect& rect, const IntRect& inset);

}  // namespace SkinUI
