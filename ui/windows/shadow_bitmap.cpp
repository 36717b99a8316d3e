/*
 * Builds the drop shadow's pixels from a window outline given as one span per row. MakeShadow
 * copies the spans into ShadowRows and erodes them when the fade is longer than the reach. It then
 * stamps a Kernel along the left and right edges of each row. Finally it fills each row's inside
 * at full darkness, cutting out the window's own outline moved by the offsets. ScaleShadowLook
 * only adjusts a look's numbers for a DPI and is applied separately.
 */
#include "ui/windows/shadow_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/core/dpi_scale.h"

namespace SkinUI {

ShadowLook ScaleShadowLook(const ShadowLook& look, uint32_t dpi) {
    // Each value is scaled and then clamped to the range of its field's type, so a high DPI cannot
    // wrap a field; darkness and colour are copied unscaled.
    auto scaled = [dpi](int value, int low, int high) { return std::clamp(ScaleToDpi(value, dpi), low, high); };
    ShadowLook result = look;
    result.sharpness = static_cast<uint8_t>(scaled(look.sharpness, 0, UINT8_MAX));
    result.size = static_cast<int8_t>(scaled(look.size, INT8_MIN, INT8_MAX));
    result.xOffset = static_cast<int8_t>(scaled(look.xOffset, INT8_MIN, INT8_MAX));
    result.yOffset = static_cast<int8_t>(scaled(look.yOffset, INT8_MIN, INT8_MAX));
    return result;
}

namespace {

// An empty row (width, 0) and a row eroded past itself both count as empty.
bool IsEmpty(const RowSpan& span) { return span.start >= span.end; }

// The spans of the shadow's rows, with empty sentinels around them so that neighbours
// of the first and last rows can be read.
class ShadowRows {
public:
    // The table holds two sentinels plus max(height, shadowHeight) rows, all empty at first.
    // Example: with size 3, window row 0 is stored at index 4 with its span moved 3 to the right,
    // and Index maps shadow row 3 to it.
    ShadowRows(const std::vector<RowSpan>& windowRows, int32_t width, int32_t height, int32_t size,
               int32_t shadowHeight)
        : size_(size), table_(static_cast<size_t>(std::max(height, shadowHeight)) + 2, RowSpan{width, 0}) {
        // A positive size centres the window rows among the shadow rows; a negative one
        // keeps only the window rows and reads them shifted.
        const int32_t first = size >= 0 ? size + 1 : 1;
        for (int32_t y = 0; y < height; ++y) {
            RowSpan span = windowRows[static_cast<size_t>(y)];
            // Empty rows are not shifted, so they stay empty.
            if (!IsEmpty(span)) span = {span.start + size, span.end + size};
            table_[static_cast<size_t>(y + first)] = span;
        }
    }

    // Shadow row y; y may be one row outside the picture (a sentinel is read then).
    const RowSpan& Row(int32_t y) const { return table_[Index(y)]; }

    // Each pass narrows every row to the overlap of itself and its two neighbours, minus one pixel
    // at each end, so the outline shrinks one pixel all round per pass. It reads a copy, so a pass
    // sees only the previous pass's rows. Sentinels are never written, and being empty they empty
    // the rows beside them.
    void Erode(int times) {
        for (int i = 0; i < times; ++i) {
            const std::vector<RowSpan> before = table_;
            for (size_t j = 1; j + 1 < table_.size(); ++j) {
                const int32_t start = std::max({before[j - 1].start, before[j].start, before[j + 1].start});
                const int32_t end = std::min({before[j - 1].end, before[j].end, before[j + 1].end});
                table_[j] = {start + 1, end - 1};
            }
        }
    }

private:
    size_t Index(int32_t y) const {
        // For a negative size, shadow row y reads window row y - size; example size -2: shadow row
        // 0 reads index 3, which holds window row 2. Out-of-range indexes are clamped to the first
        // or last entry.
        const int32_t index = size_ >= 0 ? y + 1 : y - size_ + 1;
        return static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(table_.size()) - 1));
    }

    int32_t size_;
    std::vector<RowSpan> table_;
};

// The soft stamp drawn along the outline: full darkness within the core, fading out.
class Kernel {
public:
    // The radius is the larger of size and sharpness, and core is the fully dark disc. Example:
    // size 8, sharpness 5 gives radius 8 and core 3, and a cell at distance 5 gets 1 - 2/6, about
    // 0.67, of the darkness.
    Kernel(const ShadowLook& look) : radius_(std::max<int32_t>(look.size, look.sharpness)) {
        const int32_t core = look.size > look.sharpness ? look.size - look.sharpness : 0;
        const int32_t side = 2 * radius_ + 1;
        cells_.resize(static_cast<size_t>(side) * side);
        for (int32_t dy = -radius_; dy <= radius_; ++dy) {
            for (int32_t dx = -radius_; dx <= radius_; ++dx) {
                const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
                uint8_t alpha = 0;
                if (distance < core) {
                    alpha = look.darkness;
                } else if (distance <= radius_) {
                    const double fade = 1.0 - (distance - core) / (look.sharpness + 1);
                    alpha = static_cast<uint8_t>(std::clamp(fade * look.darkness, 0.0, 255.0));
                }
                // Cells are premultiplied with alpha in the top byte, so for one colour the
                // integer maximum taken in StampAt is the more opaque cell.
                cells_[static_cast<size_t>((dy + radius_) * side + dx + radius_)] = ShadowPixel(look.colour, alpha);
            }
        }
    }

    int32_t Radius() const { return radius_; }

    // Each covered pixel keeps the larger of its value and the kernel's.
    void StampAt(ShadowPicture& picture, int32_t x, int32_t y) const {
        const int32_t side = 2 * radius_ + 1;
        for (int32_t dy = -radius_; dy <= radius_; ++dy) {
            const int32_t py = y + dy;
            if (py < 0 || py >= picture.height) continue;
            for (int32_t dx = -radius_; dx <= radius_; ++dx) {
                const int32_t px = x + dx;
                if (px < 0 || px >= picture.width) continue;
                uint32_t& pixel = picture.pixels[static_cast<size_t>(py) * picture.width + px];
                pixel = std::max(pixel, cells_[static_cast<size_t>((dy + radius_) * side + dx + radius_)]);
            }
        }
    }

private:
    int32_t radius_;
    std::vector<uint32_t> cells_;
};

// from and to are clipped to the picture width, and an empty or inverted range writes nothing; y
// must already lie inside the picture.
void Fill(ShadowPicture& picture, int32_t y, int32_t from, int32_t to, uint32_t value) {
    from = std::max(from, 0);
    to = std::min(to, picture.width);
    for (int32_t x = from; x < to; ++x) picture.pixels[static_cast<size_t>(y) * picture.width + x] = value;
}

}  // namespace

// Red from the lowest byte goes to bits 16-23 and blue to the lowest byte, each scaled by
// alpha/255. Example: red 0x0000FF at alpha 128 gives 0x80800000.
uint32_t ShadowPixel(uint32_t colour, uint8_t alpha) {
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return (uint32_t{alpha} << 24) | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | (blue * alpha / 255);
}

ShadowPicture MakeShadow(const std::vector<RowSpan>& windowRows, int32_t width, int32_t height,
                         const ShadowLook& look) {
    ShadowPicture picture;
    const int32_t size = look.size;
    picture.width = width + 2 * size;
    picture.height = height + 2 * size;
    // A negative size shrinks the picture, so a window no larger than twice the negative reach, or
    // too few outline rows, yields an empty picture.
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
        windowRows.size() < static_cast<size_t>(height)) {
        picture.width = picture.height = 0;
        return picture;
    }
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);

    ShadowRows rows(windowRows, width, height, size, picture.height);
    // When the fade is longer than the reach, the outline is first shrunk by the difference, so
    // that stamping a kernel of radius sharpness along it still ends size pixels past the window.
    if (size < look.sharpness) rows.Erode(look.sharpness - size);

    const Kernel kernel(look);
    const int32_t k = kernel.Radius();
    // Kernels are centred only on rows at least k from the top and bottom edges; StampAt still
    // clips columns.
    for (int32_t y = k; y < picture.height - k; ++y) {
        const RowSpan& span = rows.Row(y);
        if (IsEmpty(span)) continue;
        const RowSpan& above = rows.Row(y - 1);
        const RowSpan& below = rows.Row(y + 1);
        int32_t x = span.start;
        // The left loop stamps from the row's start to one past the later start of its neighbours,
        // so a slanted edge gets a stamp for every pixel it steps; the right loop mirrors this.
        // Example: span 10-50, above 12-48, below 10-50: left stamps at x 10-12, right stamps at x
        // 47-49.
        const int32_t leftEdgeEnd = std::min(std::max(above.start, below.start) + 1, span.end);
        for (; x < leftEdgeEnd; ++x) kernel.StampAt(picture, x, y);
        for (x = std::max(x, std::min(above.end, below.end) - 1); x < span.end; ++x) kernel.StampAt(picture, x, y);
    }

    const uint32_t full = ShadowPixel(look.colour, look.darkness);
    // The fill covers at least the stamped band [k, height - k) and stretches to any further rows
    // the shifted window reaches.
    const int32_t firstRow = std::min(k, std::max(size - look.yOffset, 0));
    const int32_t endRow = std::max(picture.height - k, std::min(height + size - look.yOffset, height + 2 * size));
    for (int32_t y = std::max(firstRow, 0); y < std::min(endRow, picture.height); ++y) {
        const RowSpan& span = rows.Row(y);
        // The window row lying over this shadow row. Example: with size 0 and yOffset 5, shadow
        // row 5 takes window row 10; rows outside the window are filled solid.
        const int32_t windowRow = y - size + look.yOffset;
        if (windowRow < 0 || windowRow >= height) {
            Fill(picture, y, span.start, span.end, full);
            continue;
        }
        const RowSpan& under = windowRows[static_cast<size_t>(windowRow)];
        const int32_t holeStart = under.start + size - look.xOffset;
        const int32_t holeEnd = under.end + size - look.xOffset;
        // Full darkness left of the hole, zero across it, then full darkness to the right; the
        // hole is cleared even where stamping drew.
        Fill(picture, y, span.start, std::min(holeStart, span.end), full);
        Fill(picture, y, std::max(holeStart, 0), std::min(holeEnd, picture.width), 0);
        Fill(picture, y, std::max(holeEnd, span.start), span.end, full);
    }
    return picture;
}

}  // namespace SkinUI
