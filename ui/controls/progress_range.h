#pragma once
// The arithmetic of a progress bar: its range made sound and the part of the bar the
// fore image covers for a value.
#include <cstdint>

#include "ui/core/value_grammar.h"

namespace SkinUI {

struct ProgressRange {
    int32_t min = 0;
    int32_t max = 100;
    int32_t value = 0;
};

// An empty or inverted range becomes one step wide above min; the value is held inside.
ProgressRange NormalizeProgress(ProgressRange range) noexcept;

// The fore image's destination, as offsets from the bar's top-left corner, for a bar of
// the given size: from the left up to the value's share of the width, or, vertical, from
// the value's share of the height down to the bottom. Integer division, so 50 of 0..100
// on 520 pixels is exactly 260. The range must be normalised.
IntRect ProgressFillDest(const ProgressRange& range, int32_t width, int32_t height, bool horizontal) noexcept;

}  // namespace SkinUI
