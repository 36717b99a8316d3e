#pragma once
// Markup and skins measure everything in pixels of a 96-DPI screen; a window on a screen
// of another DPI multiplies those by dpi/96. The arithmetic lives here, free of Windows,
// so every caller rounds the same way Windows' own MulDiv does.
#include <cstdint>

#include "ui/core/value_grammar.h"

namespace SkinUI {

inline constexpr uint32_t kBaseDpi = 96;

// A DPI the system reported, or the base one when the report is missing or absurd.
uint32_t UsableDpi(uint32_t reported) noexcept;

// value * dpi / 96 rounded to the nearest pixel, halves away from zero (as MulDiv).
int32_t ScaleToDpi(int32_t value, uint32_t dpi) noexcept;
IntPair ScaleToDpi(const IntPair& size, uint32_t dpi) noexcept;
// Insets and paddings: each side on its own.
IntRect ScaleToDpi(const IntRect& sides, uint32_t dpi) noexcept;

// The scaled length of a span that starts at `start`: the distance between its two
// scaled edges, so that spans meeting at 96 DPI still meet after scaling (scaling the
// length alone can leave a one-pixel gap or overlap at 150 %).
int32_t ScaleSpan(int32_t start, int32_t length, uint32_t dpi) noexcept;

// A place in the window's pixels back in markup units, to the nearest: for a DPI of 96
// or more it gives back exactly the value ScaleToDpi came from.
int32_t MarkupFromPixels(int32_t pixels, uint32_t dpi) noexcept;

// The smallest markup length that scales to at least `physical` pixels: text measured in
// the window's pixels, stored back as a markup width, must not come back narrower.
int32_t MarkupLengthCovering(int32_t physical, uint32_t dpi) noexcept;

// A font's LOGFONT height for a markup size of `pixelsAt96` (character height, so the
// face looks the same size in points on every screen).
int32_t FontHeightForDpi(int32_t pixelsAt96, uint32_t dpi) noexcept;

}  // namespace SkinUI
