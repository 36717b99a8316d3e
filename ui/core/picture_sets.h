#pragma once
// Skin pictures come in sets drawn for the screen's scale: "name.png" at 1x (the units
// the layouts are written in), "name@1.5x.png" and "name@2x.png". A window picks the set
// for its DPI; markup keeps naming only the 1x file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/dpi_scale.h"
#include "ui/core/value_grammar.h"

namespace SkinUI {

struct PictureSet {
    int32_t percent;          // size against 1x
    std::wstring_view suffix; // what the set's file names add before the extension
};
// Smallest first; tools/skin_art draws the same sets under the same suffixes.
inline constexpr std::array<PictureSet, 3> kPictureSets = {{{100, L""}, {150, L"@1.5x"}, {200, L"@2x"}}};

// The sets to try for a DPI, best first: the smallest set at or above the scale, then
// the larger ones, then the smaller ones from the largest down, so a picture missing
// from the preferred set still comes from the sharpest one there is.
// 96 -> 1x; 120, 144 -> 1.5x; 168, 192 and above -> 2x.
std::vector<int32_t> PictureSetsForDpi(uint32_t dpi);

// The file of a picture in a set: the set's suffix goes before the extension of the
// last path part ("res/a.png", 200 -> "res/a@2x.png"); 1x, or a percent that is no
// set, is the name itself.
std::wstring PictureSetFileName(std::wstring_view name, int32_t percent);

// 1x units as pixels of a set, rounded to the nearest pixel (half away from zero).
int32_t ToSetPixels(int32_t units, int32_t percent);
IntRect ToSetPixels(const IntRect& units, int32_t percent);
// Pixels of a set as 1x units, rounded the same way.
int32_t ToUnits(int32_t pixels, int32_t percent);

}  // namespace SkinUI
