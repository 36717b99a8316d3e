#include "ui/controls/progress_range.h"

#include <algorithm>
#include <limits>

namespace SkinUI {

ProgressRange NormalizeProgress(ProgressRange range) noexcept {
    if (range.min >= range.max) {
        // min + 1 must stay representable.
        if (range.min == std::numeric_limits<int32_t>::max()) --range.min;
        range.max = range.min + 1;
    }
    range.value = std::clamp(range.value, range.min, range.max);
    return range;
}

IntRect ProgressFillDest(const ProgressRange& range, int32_t width, int32_t height, bool horizontal) noexcept {
    // The products need 64 bits: a range of four billion times a bar's width.
    const int64_t span = int64_t{range.max} - range.min;
    if (horizontal) {
        const int64_t right = int64_t{width} * (int64_t{range.value} - range.min) / span;
        return {0, 0, static_cast<int32_t>(right), height};
    }
    const int64_t top = int64_t{height} * (int64_t{range.max} - range.value) / span;
    return {0, static_cast<int32_t>(top), width, height};
}

}  // namespace SkinUI
