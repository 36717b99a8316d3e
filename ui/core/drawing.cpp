/*
 * Paints colours, gradients, pictures, text and pen outlines on a GDI device context. A picture
 * takes two steps: DrawImageDescription resolves a cached skin description to a bitmap, turns its
 * markup source and corners into picture pixels, clamps them and the destination, and hands a
 * NinePartImage to DrawImage. DrawImage then either copies the one visible block or splits source
 * and destination into a three-by-three grid that PartPainter draws part by part, tiling the
 * middle when asked. Objects selected into the DC go back out through ScopedSelect, and DrawImage
 * and DrawText put back the clipping and modes they change.
 */
#include "ui/core/drawing.h"

#include <algorithm>
#include <string>

#include "ui/core/dpi_scale.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/image_description_cache.h"
#include "ui/core/image_info.h"
#include "ui/core/image_table.h"
#include "ui/core/multi_language.h"
#include "ui/core/paint_resources.h"
#include "ui/core/picture_sets.h"

namespace SkinUI {
namespace {

LONG Width(const RECT& r) noexcept { return r.right - r.left; }
LONG Height(const RECT& r) noexcept { return r.bottom - r.top; }

// True only when the rectangles share area; touching edges or an empty rectangle count as apart.
bool Meets(const RECT& a, const RECT& b) noexcept {
    RECT overlap;
    return ::IntersectRect(&overlap, &a, &b) != FALSE;
}

// Far beyond any window, yet far from overflowing when widths are taken.
constexpr int64_t kCoordinateLimit = int64_t{1} << 24;

// Keeps item coordinates plus skin offsets within 2^24 either way, so a later right minus left
// stays far inside LONG.
LONG Coordinate(int64_t value) noexcept {
    return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// Widens an 8-bit channel to the 16-bit form TRIVERTEX takes: 0xFF becomes 0xFF00.
COLOR16 Channel16(uint32_t argb, int shift) noexcept {
    return static_cast<COLOR16>(((argb >> shift) & 0xFF) << 8);
}

// A memory DC with a bitmap selected for the scope of one drawing call.
class BitmapDc {
public:
    // Members are built in declaration order, so the DC exists before the bitmap is selected into
    // it, and select_ is destroyed before dc_.
    BitmapDc(HDC compatibleWith, HBITMAP bitmap)
        : dc_(::CreateCompatibleDC(compatibleWith)), select_(dc_.Get(), bitmap) {}
    HDC Get() const noexcept { return dc_.Get(); }
    // False when CreateCompatibleDC failed; callers then draw nothing.
    explicit operator bool() const noexcept { return static_cast<bool>(dc_); }

private:
    MemoryDc dc_;
    ScopedSelect select_;
};

// Copies or blends one part of a picture, skipping empty parts and parts that lie
// wholly outside the area being painted.
class PartPainter {
public:
    PartPainter(HDC dc, HDC source, bool blended, uint8_t fade, const RECT& paintRect)
        : dc_(dc), source_(source), blended_(blended), paintRect_(paintRect) {
        // fade becomes the constant alpha on top of per-pixel alpha; it matters only when blended
        // is set.
        blend_ = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    }

    void Draw(const RECT& dest, const RECT& source) const {
        // Empty or inverted parts, such as a middle column squeezed out by wide corners, are
        // skipped.
        if (Width(dest) <= 0 || Height(dest) <= 0 || Width(source) <= 0 || Height(source) <= 0) return;
        if (!Meets(dest, paintRect_)) return;
        // Blended parts always go through AlphaBlend, which also stretches; unblended ones use
        // BitBlt when sizes match and StretchBlt otherwise.
        if (blended_) {
            ::AlphaBlend(dc_, dest.left, dest.top, Width(dest), Height(dest), source_, source.left,
                         source.top, Width(source), Height(source), blend_);
        } else if (Width(dest) == Width(source) && Height(dest) == Height(source)) {
            ::BitBlt(dc_, dest.left, dest.top, Width(dest), Height(dest), source_, source.left,
                     source.top, SRCCOPY);
        } else {
            ::StretchBlt(dc_, dest.left, dest.top, Width(dest), Height(dest), source_, source.left,
                         source.top, Width(source), Height(source), SRCCOPY);
        }
    }

    // Tiles of the source's size from the top-left corner, the last ones cut to fit; a
    // direction that is not tiled is stretched. Only tiles meeting paintRect are visited,
    // so a huge destination costs no more than the area being painted.
    void DrawTiled(const RECT& dest, const RECT& source, bool xTiled, bool yTiled) const {
        if (Width(dest) <= 0 || Height(dest) <= 0 || Width(source) <= 0 || Height(source) <= 0) return;
        RECT visible;
        if (!::IntersectRect(&visible, &dest, &paintRect_)) return;
        const LONG tileWidth = xTiled ? Width(source) : Width(dest);
        const LONG tileHeight = yTiled ? Height(source) : Height(dest);
        // Starts at the tile holding visible.top, aligned to dest's corner: with 16-pixel tiles,
        // dest.top 0 and visible.top 40, firstY is 32.
        const LONG firstY = dest.top + (visible.top - dest.top) / tileHeight * tileHeight;
        const LONG firstX = dest.left + (visible.left - dest.left) / tileWidth * tileWidth;
        for (LONG y = firstY; y < visible.bottom; y += tileHeight) {
            // The last row is cut to what remains of dest, and the source height with it, so the
            // tile is cropped rather than squeezed.
            const LONG height = std::min(tileHeight, dest.bottom - y);
            const LONG sourceHeight = yTiled ? height : Height(source);
            for (LONG x = firstX; x < visible.right; x += tileWidth) {
                const LONG width = std::min(tileWidth, dest.right - x);
                const LONG sourceWidth = xTiled ? width : Width(source);
                Draw({x, y, x + width, y + height},
                     {source.left, source.top, source.left + sourceWidth, source.top + sourceHeight});
            }
        }
    }

private:
    HDC dc_;
    HDC source_;
    bool blended_;
    // Held by reference, so the painter must not outlive the rectangle it was given.
    const RECT& paintRect_;
    BLENDFUNCTION blend_{};
};

// Column and row edges of a rectangle split by border widths.
struct NineGrid {
    LONG x[4];
    LONG y[4];

    // When left and right borders together exceed the width, the middle column comes out inverted
    // and Draw skips it.
    NineGrid(const RECT& r, const RECT& borders)
        : x{r.left, r.left + borders.left, r.right - borders.right, r.right},
          y{r.top, r.top + borders.top, r.bottom - borders.bottom, r.bottom} {}

    RECT Part(int column, int row) const {
        return {x[column], y[row], x[column + 1], y[row + 1]};
    }
};

// PS_INSIDEFRAME keeps a wide outline within rect instead of centring it on the edge.
int InsideFramePenStyle(int penStyle) noexcept {
    // Only a solid pen can be drawn inside the frame; other styles keep their own form.
    return (penStyle & PS_STYLE_MASK) == PS_SOLID ? (penStyle & ~PS_STYLE_MASK) | PS_INSIDEFRAME
                                                  : penStyle;
}

void DrawWithPen(HDC dc, int penStyle, int width, uint32_t argb, void (*shape)(HDC, const RECT&, int, int),
                 const RECT& rect, int ellipseWidth, int ellipseHeight) {
    // A failed CreatePen draws nothing.
    GdiPen pen(::CreatePen(penStyle, width, ToColorRef(argb)));
    if (!pen) return;
    ScopedSelect selectPen(dc, pen.Get());
    // NULL_BRUSH leaves the interior unpainted, so Rectangle and RoundRect draw outlines only.
    ScopedSelect selectBrush(dc, ::GetStockObject(NULL_BRUSH));
    shape(dc, rect, ellipseWidth, ellipseHeight);
}

}  // namespace

COLORREF ToColorRef(uint32_t argb) noexcept {
    // Alpha is dropped: 0xFF112233 becomes RGB(0x11, 0x22, 0x33).
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void DrawColor(HDC dc, const RECT& rect, uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    // Zero alpha draws nothing; full alpha fills rect through ExtTextOutW's opaque background with
    // no text.
    if (alpha == 0) return;
    if (alpha == 255) {
        ::SetBkColor(dc, ToColorRef(argb));
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        return;
    }
    // AlphaBlend expects premultiplied pixels; an unscaled colour would draw too bright.
    uint32_t* pixel = nullptr;
    GdiBitmap bitmap = CreateTopDownDib(dc, 1, 1, &pixel);
    if (!bitmap) return;
    // At alpha 128, a channel of 255 becomes 255 * 128 / 255 = 128.
    const uint32_t red = ((argb >> 16) & 0xFF) * alpha / 255;
    const uint32_t green = ((argb >> 8) & 0xFF) * alpha / 255;
    const uint32_t blue = (argb & 0xFF) * alpha / 255;
    *pixel = (alpha << 24) | (red << 16) | (green << 8) | blue;
    BitmapDc source(dc, bitmap.Get());
    if (!source) return;
    // Constant alpha 255 with AC_SRC_ALPHA lets the pixel's own alpha decide; the single pixel is
    // stretched over rect.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, rect.left, rect.top, Width(rect), Height(rect), source.Get(), 0, 0, 1, 1, blend);
}

void DrawGradient(HDC dc, const RECT& rect, uint32_t argb1, uint32_t argb2, bool vertical,
                  int /*steps*/) {
    // Both ends share one averaged alpha, applied evenly: 255 and 0 give 127.
    const uint32_t alpha = ((argb1 >> 24) + (argb2 >> 24)) / 2;
    if (alpha == 0 || Width(rect) <= 0 || Height(rect) <= 0) return;
    const ULONG mode = vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
    GRADIENT_RECT span = {0, 1};
    auto fill = [&](HDC target, LONG left, LONG top) {
        // Vertices are opaque; any translucency comes from the blend afterwards.
        TRIVERTEX vertices[2] = {
            {left, top, Channel16(argb1, 16), Channel16(argb1, 8), Channel16(argb1, 0), 0xFF00},
            {left + Width(rect), top + Height(rect), Channel16(argb2, 16), Channel16(argb2, 8),
             Channel16(argb2, 0), 0xFF00},
        };
        ::GradientFill(target, vertices, 2, &span, 1, mode);
    };
    if (alpha == 255) {
        fill(dc, rect.left, rect.top);
        return;
    }
    uint32_t* bits = nullptr;
    // A translucent gradient is drawn into a buffer of rect's size at its origin, then laid over
    // dc with the averaged alpha as constant alpha; without AC_SRC_ALPHA the buffer's pixel alpha
    // is ignored.
    GdiBitmap bitmap = CreateTopDownDib(dc, Width(rect), Height(rect), &bits);
    if (!bitmap) return;
    BitmapDc buffer(dc, bitmap.Get());
    if (!buffer) return;
    fill(buffer.Get(), 0, 0);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    ::AlphaBlend(dc, rect.left, rect.top, Width(rect), Height(rect), buffer.Get(), 0, 0, Width(rect),
                 Height(rect), blend);
}

void DrawImage(HDC dc, const NinePartImage& image, const RECT& dest, const RECT& paintRect) {
    if (image.bitmap == nullptr) return;
    BitmapDc source(dc, image.bitmap);
    if (!source) return;
    // A fade below 255 needs AlphaBlend even for an opaque picture.
    const bool blended = image.hasAlpha || image.fade < 255;
    const RECT& corners = image.corners;
    const bool noCorners = corners.left == 0 && corners.top == 0 && corners.right == 0 && corners.bottom == 0;
    // An unscaled, opaque, cornerless picture is copied only where it meets paintRect, its source
    // offset moved by the same amount.
    if (!blended && noCorners && Width(dest) == Width(image.source) && Height(dest) == Height(image.source)) {
        RECT visible;
        if (!::IntersectRect(&visible, &dest, &paintRect)) return;
        ::BitBlt(dc, visible.left, visible.top, Width(visible), Height(visible), source.Get(),
                 image.source.left + visible.left - dest.left, image.source.top + visible.top - dest.top,
                 SRCCOPY);
        return;
    }
    // A stretched part that only partly meets paintRect must not spill over it.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, paintRect.left, paintRect.top, paintRect.right, paintRect.bottom);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    const PartPainter painter(dc, source.Get(), blended, image.fade, paintRect);
    const NineGrid destGrid(dest, corners);
    const NineGrid sourceGrid(image.source, corners);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const RECT destPart = destGrid.Part(column, row);
            const RECT sourcePart = sourceGrid.Part(column, row);
            // Only the middle part can be left out (hole) or tiled; corners and edges are
            // stretched or copied.
            if (row == 1 && column == 1) {
                if (image.hole) continue;
                if (image.xTiled || image.yTiled) {
                    painter.DrawTiled(destPart, sourcePart, image.xTiled, image.yTiled);
                    continue;
                }
            }
            painter.Draw(destPart, sourcePart);
        }
    }
    ::RestoreDC(dc, saved);
}

bool DrawImageDescription(HDC dc, IPaintResources& resources, const RECT& itemRect,
                          const RECT& paintRect, ImageDescriptionCache& cache,
                          const ImageDrawOverride& override) {
    ImageStore& store = resources.GetImageStore();
    // Only a null picture makes this return false; every later path returns true, drawn or not.
    const std::shared_ptr<ImageInfo> image = cache.Resolve(store);
    if (!image) return false;
    const ImageDescription& properties = cache.Properties();
    // The markup measures in 1x units: source and corners become pixels of the picture's
    // set (a 4-unit corner is 8 pixels of a 2x picture and stays 8 pixels on screen).
    const IntRect sourceInSet = ToSetPixels(properties.source, image->setPercent);
    const IntRect cornerInSet = ToSetPixels(properties.corner, image->setPercent);

    // Descriptions come from untrusted skins: the source is held inside the picture, the
    // borders inside the source, and the destination to coordinates GDI can take.
    RECT source = {sourceInSet.left, sourceInSet.top, sourceInSet.right, sourceInSet.bottom};
    // A zero source rectangle means the whole picture.
    if (properties.source.IsZero()) source = {0, 0, image->width, image->height};
    source.left = std::clamp<LONG>(source.left, 0, image->width);
    source.top = std::clamp<LONG>(source.top, 0, image->height);
    // Right and bottom are clamped after left and top so the source never inverts: 50..20 becomes
    // 50..50 and is skipped as empty.
    source.right = std::clamp<LONG>(source.right, source.left, image->width);
    source.bottom = std::clamp<LONG>(source.bottom, source.top, image->height);

    // A description's destination is a markup rectangle (96 DPI); an override is
    // computed in the window's pixels already.
    const IntRect markupDest = ScaleToDpi(properties.dest, resources.GetDpi());
    const RECT offsets = override.dest.value_or(
        RECT{markupDest.left, markupDest.top, markupDest.right, markupDest.bottom});
    RECT dest = itemRect;
    // All-zero offsets mean the whole item; otherwise all four are offsets from the item's
    // top-left, cut at its far edges: 4,4,20,20 on an item at 100,100,200,200 gives
    // 104,104,120,120.
    if (offsets.left != 0 || offsets.top != 0 || offsets.right != 0 || offsets.bottom != 0) {
        dest = {Coordinate(int64_t{itemRect.left} + offsets.left),
                Coordinate(int64_t{itemRect.top} + offsets.top),
                Coordinate(std::min<int64_t>(itemRect.right, int64_t{itemRect.left} + offsets.right)),
                Coordinate(std::min<int64_t>(itemRect.bottom, int64_t{itemRect.top} + offsets.bottom))};
    }
    // Nothing visible still counts as success, because the description resolved.
    if (!Meets(dest, itemRect) || !Meets(dest, paintRect)) return true;

    NinePartImage part;
    part.bitmap = image->bitmap.Get();
    part.source = source;
    // Each corner stays within the source's width or height, though opposite corners together may
    // still exceed it.
    part.corners = {std::clamp<LONG>(cornerInSet.left, 0, Width(source)),
                    std::clamp<LONG>(cornerInSet.top, 0, Height(source)),
                    std::clamp<LONG>(cornerInSet.right, 0, Width(source)),
                    std::clamp<LONG>(cornerInSet.bottom, 0, Height(source))};
    part.hasAlpha = image->hasAlpha;
    // An override's fade wins over the description's.
    part.fade = override.fade.value_or(properties.fade);
    part.hole = properties.hole;
    part.xTiled = properties.xTiled;
    part.yTiled = properties.yTiled;
    DrawImage(dc, part, dest, paintRect);
    return true;
}

RECT DrawText(HDC dc, IPaintResources& resources, const RECT& rect, std::wstring_view text,
              uint32_t argb, int32_t fontId, UINT style) {
    std::wstring resolved = ResolveTextReferences(text);
    if (resolved.empty()) {
        // With DT_CALCRECT empty text measures as a zero-size rectangle at rect's corner;
        // otherwise rect comes back unchanged.
        if ((style & DT_CALCRECT) != 0) return {rect.left, rect.top, rect.left, rect.top};
        return rect;
    }
    RECT area = rect;
    const int previousMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = ::SetTextColor(dc, ToColorRef(argb));
    {
        // The font is selected only inside this block; DT_NOPREFIX makes "&" in skin text show as
        // itself instead of underlining the next character.
        ScopedSelect font(dc, resources.GetFont(fontId));
        ::DrawTextW(dc, resolved.data(), static_cast<int>(resolved.size()), &area, style | DT_NOPREFIX);
    }
    ::SetTextColor(dc, previousColor);
    ::SetBkMode(dc, previousMode);
    // DrawTextW updates area, so with DT_CALCRECT it holds the measured rectangle.
    return area;
}

SIZE GetTextSize(HDC dc, IPaintResources& resources, std::wstring_view text, int32_t fontId,
                 UINT /*style*/) {
    SIZE size{};
    const std::wstring resolved = ResolveTextReferences(text);
    // Text that resolves to nothing measures 0 by 0.
    if (resolved.empty()) return size;
    ScopedSelect font(dc, resources.GetFont(fontId));
    ::GetTextExtentPoint32W(dc, resolved.c_str(), static_cast<int>(resolved.size()), &size);
    return size;
}

void DrawRect(HDC dc, const RECT& rect, int width, uint32_t argb, int penStyle) {
    DrawWithPen(dc, InsideFramePenStyle(penStyle), width, argb,
                [](HDC target, const RECT& r, int, int) { ::Rectangle(target, r.left, r.top, r.right, r.bottom); },
                rect, 0, 0);
}

void DrawRoundRect(HDC dc, const RECT& rect, int width, int ellipseWidth, int ellipseHeight,
                   uint32_t argb, int penStyle) {
    DrawWithPen(dc, InsideFramePenStyle(penStyle), width, argb,
                [](HDC target, const RECT& r, int ew, int eh) {
                    ::RoundRect(target, r.left, r.top, r.right, r.bottom, ew, eh);
                },
                rect, ellipseWidth, ellipseHeight);
}

void DrawLine(HDC dc, const RECT& rect, int width, uint32_t argb, int penStyle) {
    // A line keeps its pen style as given, because it has no frame to stay inside; rect runs from
    // left,top to right,bottom.
    DrawWithPen(dc, penStyle, width, argb,
                [](HDC target, const RECT& r, int, int) {
                    ::MoveToEx(target, r.left, r.top, nullptr);
                    ::LineTo(target, r.right, r.bottom);
                },
                rect, 0, 0);
}

}  // namespace SkinUI
