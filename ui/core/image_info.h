#pragma once
// Decoded skin pictures, held as 32-bit top-down premultiplied DIB sections.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/gdi_handles.h"

namespace SkinUI {

struct ImageInfo {
    GdiBitmap bitmap;
    uint32_t* bits = nullptr;               // the DIB's pixels, premultiplied BGRA
    std::vector<uint32_t> unadjustedBits;   // kept only for images that follow HSL changes
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    bool useHsl = false;
    std::wstring resourceType;
    uint32_t mask = 0;
    int32_t setPercent = 100;               // the picture set it came from (100 = 1x)

    // The size in the 1x units markup is written in.
    int32_t UnitWidth() const noexcept;
    int32_t UnitHeight() const noexcept;
};

// <windows.h> maps LoadImage to LoadImageW; this header includes it first, so every caller
// sees the same mapped name.
// Loads a picture: a solid colour for type kColorImageType (name is the colour), a module
// resource of that type for any other non-empty type, else the skin file of that name
// or, failing that, the name as a path of its own. Null when nothing decodes.
std::unique_ptr<ImageInfo> LoadImage(const std::wstring& name, const std::wstring& type,
                                     uint32_t mask);
// The same for a window at dpi: a skin picture comes from the best set for that DPI that
// has it (PictureSetsForDpi); module resources and colours have one size, taken as 1x.
std::unique_ptr<ImageInfo> LoadImageForDpi(const std::wstring& name, const std::wstring& type,
                                           uint32_t mask, uint32_t dpi);

// A 32-bit top-down DIB section; bits receives its pixel pointer.
GdiBitmap CreateTopDownDib(HDC dc, int32_t width, int32_t height, uint32_t** bits);

}  // namespace SkinUI
