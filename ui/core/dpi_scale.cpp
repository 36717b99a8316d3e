/*
 * Converts between 96-DPI markup units and window pixels with 64-bit intermediates, putting 96 in
 * place of any DPI outside 48 to 960 before it is used.
 */
#include "ui/core/dpi_scale.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI {
namespace {

// Beyond these a reported DPI is a broken value, not a screen (Windows offers 96 to 480).
constexpr uint32_t kSmallestDpi = 48;
constexpr uint32_t kLargestDpi = 960;

}  // namespace

uint32_t UsableDpi(uint32_t reported) noexcept {
    // A report of 0 or 2000 gives 96, while 48 through 960 pass unchanged.
    return reported >= kSmallestDpi && reported <= kLargestDpi ? reported : kBaseDpi;
}

int32_t ScaleToDpi(int32_t value, uint32_t dpi) noexcept {
    const int64_t product = static_cast<int64_t>(value) * UsableDpi(dpi);
    const int64_t half = kBaseDpi / 2;
    // Rounding the magnitude sends halves away from zero: 3 at 144 DPI is 432, plus 48 is 480,
    // over 96 gives 5; -3 gives -5.
    const int64_t rounded = product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi);
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

IntPair ScaleToDpi(const IntPair& size, uint32_t dpi) noexcept {
    return {ScaleToDpi(size.cx, dpi), ScaleToDpi(size.cy, dpi)};
}

IntRect ScaleToDpi(const IntRect& sides, uint32_t dpi) noexcept {
    return {ScaleToDpi(sides.left, dpi), ScaleToDpi(sides.top, dpi), ScaleToDpi(sides.right, dpi),
            ScaleToDpi(sides.bottom, dpi)};
}

int32_t ScaleSpan(int32_t start, int32_t length, uint32_t dpi) noexcept {
    // The end is clamped before scaling, so a span reaching past INT32_MAX does not wrap.
    const auto end = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(start) + length, INT32_MIN, INT32_MAX));
    return ScaleToDpi(end, dpi) - ScaleToDpi(start, dpi);
}

int32_t MarkupFromPixels(int32_t pixels, uint32_t dpi) noexcept {
    const int64_t usable = UsableDpi(dpi);
    const int64_t product = static_cast<int64_t>(pixels) * kBaseDpi;
    // 150 pixels at 144 DPI: (14400 + 72) / 144 gives 100.
    const int64_t rounded = product >= 0 ? (product + usable / 2) / usable : -((-product + usable / 2) / usable);
    return static_cast<int32_t>(rounded);
}

int32_t MarkupLengthCovering(int32_t physical, uint32_t dpi) noexcept {
    if (physical <= 0) return physical;
    const int64_t usable = UsableDpi(dpi);
    // Rounding up the division, then stepping back while a shorter length still covers.
    auto length = static_cast<int32_t>((static_cast<int64_t>(physical) * kBaseDpi + usable - 1) / usable);
    while (length > 0 && ScaleToDpi(length - 1, dpi) >= physical) --length;
    return length;
}

int32_t FontHeightForDpi(int32_t pixelsAt96, uint32_t dpi) noexcept {
    // Negative, so the font mapper matches character height rather than cell height.
    return -ScaleToDpi(pixelsAt96, dpi);
}

}  // namespace SkinUI
