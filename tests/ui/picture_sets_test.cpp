/*
 * Tests the picture scale-set helpers: which sets are tried for a DPI and in what order, how a set
 * percent changes a file name, and how markup lengths become set pixels and back, with rounding
 * and saturation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/picture_sets.h"

namespace {

using namespace SkinUI;

// Per the table, 96 DPI is 100 %. Above it the smallest set at or over the scale comes first, then
// larger ones, then smaller ones: 120 DPI (125 %) gives 150, 200, 100.
TEST(PictureSets, TheSmallestSetAtOrAboveTheScaleComesFirstThenTheNextOnesThatExist) {
    const struct {
        uint32_t dpi;
        std::vector<int32_t> order;
    } cases[] = {
        {96, {100, 150, 200}},   // 100 %
        {72, {100, 150, 200}},   // below 1x: still 1x
        {97, {150, 200, 100}},   // a hair above 1x needs the larger set
        {120, {150, 200, 100}},  // 125 %
        {144, {150, 200, 100}},  // 150 % exactly
        {145, {200, 150, 100}},
        {168, {200, 150, 100}},  // 175 %
        {192, {200, 150, 100}},  // 200 %
        {288, {200, 150, 100}},  // 300 %: the largest there is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureSetsForDpi(c.dpi), c.order) << "dpi " << c.dpi;
    }
}

// Only 150 and 200 add a suffix, inserted before the last dot of the final path part. 125 leaves
// the name unchanged.
TEST(PictureSets, TheSetSuffixGoesBeforeTheExtensionOfTheLastPathPart) {
    const struct {
        const wchar_t* name;
        int32_t percent;
        const wchar_t* file;
    } cases[] = {
        {L"res/mainWnd/bg1.png", 100, L"res/mainWnd/bg1.png"},
        {L"res/mainWnd/bg1.png", 150, L"res/mainWnd/bg1@1.5x.png"},
        {L"res/mainWnd/bg1.png", 200, L"res/mainWnd/bg1@2x.png"},
        {L"res\\mainWnd\\bg1.png", 200, L"res\\mainWnd\\bg1@2x.png"},
        {L"res/v1.2/bg", 200, L"res/v1.2/bg@2x"},   // a dot in a folder is no extension
        {L"bg", 150, L"bg@1.5x"},
        {L"a.b.png", 200, L"a.b@2x.png"},
        {L"res/bg1.png", 125, L"res/bg1.png"},      // no such set
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureSetFileName(c.name, c.percent), c.file) << c.percent;
    }
}

// Halves round away from zero: 3 at 150 % is 4.5, giving 5, and -3 gives -5.
TEST(PictureSets, MarkupLengthsBecomeSetPixelsAndScreenPixelsRounded) {
    const struct {
        int32_t units;
        int32_t percent;
        int32_t pixels;
    } lengths[] = {
        {4, 100, 4}, {4, 150, 6}, {4, 200, 8}, {3, 150, 5}, {1, 150, 2}, {-3, 150, -5}, {0, 200, 0},
    };
    for (const auto& c : lengths) {
        EXPECT_EQ(ToSetPixels(c.units, c.percent), c.pixels) << c.units << " at " << c.percent;
        // The reverse conversion is checked only where the pixel count is even or the scale is 100
        // %.
        if (c.pixels % 2 == 0 || c.percent == 100) {
            EXPECT_EQ(ToUnits(c.pixels, c.percent), c.units) << c.pixels << " at " << c.percent;
        }
    }
    // Each edge converts on its own: 3 becomes 5 and 10 becomes 15.
    EXPECT_EQ(ToSetPixels(IntRect{0, 0, 3, 10}, 150), (IntRect{0, 0, 5, 15}));
    // Lengths from an untrusted skin saturate instead of wrapping.
    EXPECT_EQ(ToSetPixels(INT32_MAX, 200), INT32_MAX);
    EXPECT_EQ(ToSetPixels(INT32_MIN, 200), INT32_MIN);
}

}  // namespace
