#pragma once
// The drop shadow's picture: a blurred, offset copy of a window's outline with a hole
// where the window itself lies. Pure pixel arithmetic, so it can be checked without a
// display; the shadow window only supplies the outline and shows the result.
#include <cstdint>
#include <vector>

namespace SkinUI {

// Pixels [start, end) of one row of the window that belong to its outline. A row with no
// pixel is written (width, 0).
struct RowSpan {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const RowSpan&) const = default;
};

struct ShadowLook {
    uint8_t darkness = 150;   // strongest opacity, 0-255
    uint8_t sharpness = 5;    // fade length in pixels, 0-20
    int8_t size = 0;          // how far the shadow reaches past the window, -20..20
    int8_t xOffset = 5;       // shift right/down, -20..20 each
    int8_t yOffset = 5;
    uint32_t colour = 0;      // COLORREF order: red in the lowest byte, then green, blue
};

struct ShadowPicture {
    int32_t width = 0;
    int32_t height = 0;
    // Top-down rows of premultiplied BGRA pixels read as 32-bit values (alpha on top).
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The shadow of a width x height window whose outline rows are windowRows (one per
// window row). The picture is (width + 2*size) x (height + 2*size); empty when that is not
// positive.
// The look a skin describes at 96 DPI, for a window shown at `dpi`: reach, offsets and
// fade grow with the window so the shadow keeps its proportions.
ShadowLook ScaleShadowLook(const ShadowLook& look, uint32_t dpi);

ShadowPicture MakeShadow(const std::vector<RowSpan>& windowRows, int32_t width, int32_t height,
                         const ShadowLook& look);

// Premultiplied BGRA pixel of a COLORREF colour at the given opacity.
uint32_t ShadowPixel(uint32_t colour, uint8_t alpha);

}  // namespace SkinUI
