/*
 * Computes child rectangles for vertical and horizontal boxes, floating children and tab pages. A
 * box makes two passes over its children. The first sums the extents of children with a nonzero
 * size along the box's direction, and splits what is left evenly among the others (stretchable).
 * The second places children in order, measuring each again against the space still left, and the
 * last stretchable child absorbs the rounding remainder. All sums are taken in 64 bits and
 * saturated back into int32, and each placement also reports the size its children required.
 */
#include "ui/layouts/box_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SkinUI {
namespace {

// Sums run in 64 bits so that absurd paddings and sizes from a skin cannot overflow;
// results are cut back into the 32-bit range of window coordinates.
using Wide = int64_t;

int32_t Narrow(Wide value) noexcept {
    // Values beyond the int32 range saturate; for example, 3,000,000,000 becomes 2,147,483,647.
    return static_cast<int32_t>(std::clamp<Wide>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// A size held to its limits: first raised to the minimum, then cut to the maximum, so a
// minimum above the maximum leaves the maximum (never undefined, never a throw).
Wide Limit(Wide value, Wide minimum, Wide maximum) noexcept {
    // For example, value 50 with minimum 80 and maximum 60 is raised to 80, then cut to 60.
    return std::min(std::max(value, minimum), maximum);
}

LayoutSize Measure(const BoxChild& child, Wide offeredCx, Wide offeredCy) {
    const LayoutSize offered{Narrow(offeredCx), Narrow(offeredCy)};
    // A child without a measure callback reports its fixed size whatever it is offered.
    return child.measure ? child.measure(offered) : child.fixed;
}

// A fixed extent below 1 means "none": the maximum is offered instead.
Wide FixedOrMax(int32_t fixed, int32_t maximum) noexcept {
    // For example, fixed 0 with maximum 200 offers 200, while fixed 120 offers 120.
    return fixed >= 1 ? fixed : maximum;
}

// The extent across the box's direction: the maximum (0 standing for all there is),
// never negative, at most what was offered, at least the minimum.
Wide CrossExtent(int32_t maximum, Wide whole, Wide offered, int32_t minimum) noexcept {
    // For example, maximum 0, whole 300, offered 250 and minimum 20 step through 300, 300 and 250,
    // ending at 250. The minimum is applied last, so it can exceed what was offered.
    Wide extent = maximum == 0 ? whole : maximum;
    extent = std::max<Wide>(extent, 0);
    extent = std::min(extent, offered);
    return std::max<Wide>(extent, minimum);
}

Wide AlignedStart(BoxAlign align, Wide start, Wide end, Wide startPadding, Wide endPadding,
                  Wide extent) noexcept {
    switch (align) {
    case BoxAlign::Center:
        // Centering uses the whole span and ignores both paddings. For example, start 0, end 100
        // and extent 30 give 50 - 15 = 35.
        return (start + end) / 2 - extent / 2;
    case BoxAlign::End:
        return end - endPadding - extent;
    case BoxAlign::Start:
    default:
        // Any other value places the child as Start does.
        return start + startPadding;
    }
}

IntRect MakeRect(Wide left, Wide top, Wide right, Wide bottom) noexcept {
    return {Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
}

Wide Width(const IntRect& r) noexcept { return Wide{r.right} - r.left; }
Wide Height(const IntRect& r) noexcept { return Wide{r.bottom} - r.top; }

}  // namespace

IntRect Deflate(const IntRect& rect, const IntRect& inset) {
    // Each side moves inward by its inset. Insets larger than the rectangle leave right below
    // left, or bottom above top.
    return MakeRect(Wide{rect.left} + inset.left, Wide{rect.top} + inset.top, Wide{rect.right} - inset.right,
                    Wide{rect.bottom} - inset.bottom);
}

BoxPlacement PlaceVerticalBox(const IntRect& client, int32_t childPadding, BoxAlign align,
                              const std::vector<BoxChild>& children) {
    const Wide availableCx = Width(client);
    const Wide availableCy = Height(client);
    const Wide gap = childPadding;
    const Wide count = static_cast<Wide>(children.size());
    // The width offered is the fixed width, or the maximum when there is none, but never more than
    // the box width minus the child's side paddings.
    auto offeredCx = [&](const BoxChild& c) {
        return std::min(FixedOrMax(c.fixed.cx, c.max.cx), availableCx - c.padding.left - c.padding.right);
    };

    BoxPlacement placement;
    Wide fixedTotal = 0;
    Wide stretchable = 0;
    Wide requiredCx = 0;
    for (const BoxChild& c : children) {
        // A measured height of 0 marks the child as stretchable and adds nothing to fixedTotal.
        // Every child's vertical paddings still count toward it.
        const LayoutSize size = Measure(c, offeredCx(c), std::min(FixedOrMax(c.fixed.cy, c.max.cy), availableCy));
        Wide height = 0;
        if (size.cy == 0) {
            ++stretchable;
        } else {
            height = Limit(size.cy, c.min.cy, c.max.cy);
        }
        fixedTotal += height + c.padding.top + c.padding.bottom;
        // The required width is the widest child plus its side paddings, with negative measured
        // widths taken as 0.
        requiredCx = std::max(requiredCx, Limit(std::max<int32_t>(size.cx, 0), c.min.cx, c.max.cx) +
                                              c.padding.left + c.padding.right);
    }
    if (count > 0) fixedTotal += gap * (count - 1);
    // For example, height 300, fixed total 120 and 2 stretchable children give each child 90. When
    // fixed content already exceeds the box, share is 0.
    const Wide share = stretchable > 0 ? std::max<Wide>(0, (availableCy - fixedTotal) / stretchable) : 0;

    Wide y = client.top;
    // remaining is the height not yet used above the current child. fixedLeft is the fixed height,
    // paddings and gaps still to come after it.
    Wide remaining = availableCy;
    Wide fixedLeft = fixedTotal;
    Wide stretchSeen = 0;
    Wide neededCy = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        const BoxChild& c = children[k];
        remaining -= c.padding.top;
        fixedLeft -= Wide{c.padding.top} + c.padding.bottom;
        if (k > 0) fixedLeft -= gap;
        const Wide offeredWidth = offeredCx(c);
        // Only the remaining height is offered now, so a child's second measurement may differ
        // from its first. The second result decides whether it stretches.
        const LayoutSize size = Measure(c, offeredWidth, std::min(FixedOrMax(c.fixed.cy, c.max.cy), remaining));
        Wide height;
        if (size.cy != 0) {
            height = Limit(size.cy, c.min.cy, c.max.cy);
            fixedLeft -= height;
        } else {
            ++stretchSeen;
            // The last stretchable child takes what integer division left over.
            height = stretchSeen == stretchable ? std::max<Wide>(0, remaining - c.padding.bottom - fixedLeft) : share;
            // Limits can still push a stretchable child away from its share, so the heights need
            // not fill the box exactly.
            height = Limit(height, c.min.cy, c.max.cy);
        }
        const Wide width = CrossExtent(c.max.cx, availableCx - c.padding.left - c.padding.right, offeredWidth,
                                       c.min.cx);
        const Wide left = AlignedStart(align, client.left, client.right, c.padding.left, c.padding.right, width);
        const Wide top = y + c.padding.top;
        placement.rects.push_back(MakeRect(left, top, left + width, top + height));
        // The gap is added after every child, the last included, but that trailing gap only moves
        // y and never reaches a rectangle.
        y += height + c.padding.top + c.padding.bottom + gap;
        remaining -= height + c.padding.bottom + gap;
        neededCy += height + c.padding.top + c.padding.bottom;
    }
    // Only the count - 1 gaps between children count toward the required height.
    if (count > 0) neededCy += gap * (count - 1);
    placement.required = {Narrow(requiredCx), Narrow(neededCy)};
    return placement;
}

BoxPlacement PlaceHorizontalBox(const IntRect& client, int32_t childPadding, BoxAlign align,
                                const std::vector<BoxChild>& children) {
    const Wide availableCx = Width(client);
    const Wide availableCy = Height(client);
    const Wide gap = childPadding;
    const Wide count = static_cast<Wide>(children.size());
    auto offeredCy = [&](const BoxChild& c) {
        return std::min(FixedOrMax(c.fixed.cy, c.max.cy), availableCy - c.padding.top - c.padding.bottom);
    };

    BoxPlacement placement;
    Wide fixedTotal = 0;
    Wide stretchable = 0;
    Wide requiredCy = 0;
    for (const BoxChild& c : children) {
        Wide width = 0;
        Wide height = c.fixed.cy;
        // A child with fixed.cx 0 is not measured in this pass. It counts as stretchable, and its
        // fixed.cy goes into the required height.
        if (c.fixed.cx != 0) {
            const LayoutSize size = Measure(c, std::min(FixedOrMax(c.fixed.cx, c.max.cx), availableCx), offeredCy(c));
            width = size.cx;
            height = size.cy;
        }
        if (width == 0) {
            ++stretchable;
        } else {
            width = Limit(width, c.min.cx, c.max.cx);
        }
        fixedTotal += width + c.padding.left + c.padding.right;
        requiredCy = std::max(requiredCy, Limit(std::max<Wide>(height, 0), c.min.cy, c.max.cy) + c.padding.top +
                                              c.padding.bottom);
    }
    if (count > 0) fixedTotal += gap * (count - 1);
    const Wide share = stretchable > 0 ? std::max<Wide>(0, (availableCx - fixedTotal) / stretchable) : 0;

    Wide x = client.left;
    Wide remaining = availableCx;
    Wide fixedLeft = fixedTotal;
    Wide stretchSeen = 0;
    Wide neededCx = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        const BoxChild& c = children[k];
        remaining -= c.padding.left;
        fixedLeft -= Wide{c.padding.left} + c.padding.right;
        if (k > 0) fixedLeft -= gap;
        const Wide offeredHeight = offeredCy(c);
        const LayoutSize size = Measure(c, std::min(FixedOrMax(c.fixed.cx, c.max.cx), remaining), offeredHeight);
        // fixed.cx 0 makes the child stretchable whatever its measurement returned; it is still
        // measured, so its callback runs.
        Wide width = c.fixed.cx != 0 ? size.cx : 0;
        if (width != 0) {
            width = Limit(width, c.min.cx, c.max.cx);
            fixedLeft -= width;
        } else {
            ++stretchSeen;
            // The last stretchable child takes what is left after the fixed widths still to come,
            // as in the vertical box.
            width = stretchSeen == stretchable ? std::max<Wide>(0, remaining - c.padding.right - fixedLeft) : share;
            width = Limit(width, c.min.cx, c.max.cx);
        }
        const Wide height = CrossExtent(c.max.cy, availableCy - c.padding.top - c.padding.bottom, offeredHeight,
                                        c.min.cy);
        const Wide top = AlignedStart(align, client.top, client.bottom, c.padding.top, c.padding.bottom, height);
        const Wide left = x + c.padding.left;
        placement.rects.push_back(MakeRect(left, top, left + width, top + height));
        x += width + c.padding.left + c.padding.right + gap;
        remaining -= width + c.padding.right + gap;
        neededCx += width + c.padding.left + c.padding.right;
    }
    if (count > 0) neededCx += gap * (count - 1);
    // The required width counts gaps only between children; the required height is the tallest
    // child with its vertical paddings.
    placement.required = {Narrow(neededCx), Narrow(requiredCy)};
    return placement;
}

IntRect PlaceFloating(LayoutSize parent, const FloatFractionsValue& fractions, LayoutSize fixedXY,
                      LayoutSize fixedSize) {
    // A fraction times the parent's extent, truncated towards zero; absurd fractions
    // saturate instead of overflowing the conversion.
    auto part = [](double fraction, int32_t extent) -> Wide {
        // The product is truncated toward zero; for example, fraction 0.5 of 301 gives 150. NaN or
        // infinity gives 0, and clamping to ±4e9 keeps the conversion in range before MakeRect
        // narrows it.
        const double value = fraction * extent;
        if (!std::isfinite(value)) return 0;
        return static_cast<Wide>(std::clamp(value, -4.0e9, 4.0e9));
    };
    const Wide left = part(fractions.left, parent.cx) + fixedXY.cx;
    const Wide top = part(fractions.top, parent.cy) + fixedXY.cy;
    // For example, all fractions 0, fixedXY 10,20 and fixedSize 100x50 give the rectangle
    // 10,20,110,70.
    const Wide right = part(fractions.right, parent.cx) + fixedXY.cx + fixedSize.cx;
    const Wide bottom = part(fractions.bottom, parent.cy) + fixedXY.cy + fixedSize.cy;
    return MakeRect(left, top, right, bottom);
}

IntRect PlaceTabPage(const IntRect& client, const BoxChild& page) {
    const Wide availableCx = Width(client) - page.padding.left - page.padding.right;
    const Wide availableCy = Height(client) - page.padding.top - page.padding.bottom;
    const LayoutSize size = Measure(page, availableCx, availableCy);
    // A measured extent of 0 means the page fills the space left inside its paddings, never less
    // than 0. The result is then held to the page's limits.
    Wide cx = size.cx == 0 ? std::max<Wide>(0, availableCx) : size.cx;
    Wide cy = size.cy == 0 ? std::max<Wide>(0, availableCy) : size.cy;
    cx = Limit(cx, page.min.cx, page.max.cx);
    cy = Limit(cy, page.min.cy, page.max.cy);
    const Wide left = Wide{client.left} + page.padding.left;
    const Wide top = Wide{client.top} + page.padding.top;
    return MakeRect(left, top, left + cx, top + cy);
}

}  // namespace SkinUI
