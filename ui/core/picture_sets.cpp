/*
 * Orders the picture sets to try for a DPI and maps names and lengths between 1x units and a set's
 * pixels. The conversions share RoundedRatio, which multiplies in 64 bits, rounds half away from
 * zero and clamps to the 32-bit range.
 */
#include "ui/core/picture_sets.h"

#include <algorithm>

namespace SkinUI {
namespace {

int32_t RoundedRatio(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t scaled = value * numerator;
    const int64_t half = denominator / 2;
    // Division truncates toward zero, so adding or subtracting half the denominator first rounds
    // half away from zero. For example, 3 units at 150 gives (450+50)/100 = 5, and -3 gives -5.
    const int64_t rounded = scaled >= 0 ? (scaled + half) / denominator : (scaled - half) / denominator;
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

}  // namespace

std::vector<int32_t> PictureSetsForDpi(uint32_t dpi) {
    // percent >= dpi / 96, kept in integers: percent * 96 >= dpi * 100.
    const auto coversScale = [dpi](int32_t percent) {
        return static_cast<uint64_t>(percent) * kBaseDpi >= static_cast<uint64_t>(dpi) * 100;
    };
    std::vector<int32_t> order;
    for (const PictureSet& set : kPictureSets) {
        // At 120 DPI, 100*96 < 12000 fails and 150*96 = 14400 passes, so the order is 150, 200,
        // then 100.
        if (coversScale(set.percent)) order.push_back(set.percent);
    }
    for (auto set = kPictureSets.rbegin(); set != kPictureSets.rend(); ++set) {
        if (!coversScale(set->percent)) order.push_back(set->percent);
    }
    return order;
}

std::wstring PictureSetFileName(std::wstring_view name, int32_t percent) {
    const auto set = std::find_if(kPictureSets.begin(), kPictureSets.end(),
                                  [percent](const PictureSet& s) { return s.percent == percent; });
    if (set == kPictureSets.end() || set->suffix.empty()) return std::wstring(name);
    const std::wstring suffix(set->suffix);
    const size_t folder = name.find_last_of(L"/\\");
    const size_t dot = name.rfind(L'.');
    // A dot in a folder name, as in "res.v/a", is not an extension, so the suffix then goes at the
    // end.
    const bool hasExtension = dot != std::wstring_view::npos && (folder == std::wstring_view::npos || dot > folder);
    if (!hasExtension) return std::wstring(name) + suffix;
    return std::wstring(name.substr(0, dot)) + suffix + std::wstring(name.substr(dot));
}

int32_t ToSetPixels(int32_t units, int32_t percent) {
    return RoundedRatio(units, percent, 100);
}

IntRect ToSetPixels(const IntRect& units, int32_t percent) {
    return {ToSetPixels(units.left, percent), ToSetPixels(units.top, percent), ToSetPixels(units.right, percent),
            ToSetPixels(units.bottom, percent)};
}

int32_t ToUnits(int32_t pixels, int32_t percent) {
    // A zero or negative percent returns the pixels unchanged instead of dividing by zero.
    return percent > 0 ? RoundedRatio(pixels, 100, percent) : pixels;
}

}  // namespace SkinUI
