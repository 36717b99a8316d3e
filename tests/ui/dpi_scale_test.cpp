#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/core/dpi_scale.h"

namespace {

using namespace SkinUI;

TEST(DpiScale, LengthsRoundLikeMulDiv) {
    const struct {
        int32_t value;
        uint32_t dpi;
        int32_t scaled;
    } cases[] = {
        {600, 96, 600},  {600, 144, 900},  {600, 192, 1200}, {400, 120, 500},
        // Odd sizes at 150 %: halves go away from zero.
        {1, 144, 2},     {3, 144, 5},      {5, 144, 8},      {7, 120, 9},
        // Negative offsets mirror the positive ones.
        {-1, 144, -2},   {-3, 144, -5},    {-12, 192, -24},  {-7, 120, -9},
        {0, 192, 0},
        // A missing or broken DPI reads as the base one.
        {37, 0, 37},     {37, 100000, 37},
        // Huge values saturate instead of wrapping.
        {INT32_MAX, 192, INT32_MAX}, {INT32_MIN, 192, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled);
    }
}

TEST(DpiScale, SidesAndSizesScaleEachOnTheirOwn) {
    EXPECT_EQ(ScaleToDpi(IntRect{1, -3, 10, 0}, 144), (IntRect{2, -5, 15, 0}));
    EXPECT_EQ(ScaleToDpi(IntPair{600, 400}, 144), (IntPair{900, 600}));
}

TEST(DpiScale, SpansThatMeetStillMeet) {
    // Two spans side by side at 96 DPI: [1,2) and [2,3). Scaling each length alone gives
    // 2 + 2 pixels from 2, overlapping the next one; edges scaled give 3 -> 5 -> ... .
    for (const uint32_t dpi : {96u, 120u, 144u, 168u, 192u}) {
        SCOPED_TRACE(dpi);
        for (int32_t start = -5; start < 20; ++start) {
            for (int32_t length = 0; length < 7; ++length) {
                const int32_t left = ScaleToDpi(start, dpi);
                const int32_t next = ScaleToDpi(start + length, dpi);
                EXPECT_EQ(left + ScaleSpan(start, length, dpi), next);
            }
        }
    }
}

TEST(DpiScale, PlacesGoBackToTheMarkupValueTheyCameFrom) {
    // A floating control placed at a scaled position keeps its markup position, so the
    // next layout puts it at the same place instead of one pixel further each time.
    for (const uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
        SCOPED_TRACE(dpi);
        for (int32_t value = -40; value <= 700; ++value) {
            EXPECT_EQ(MarkupFromPixels(ScaleToDpi(value, dpi), dpi), value) << value;
        }
    }
    EXPECT_EQ(MarkupFromPixels(1200, 192), 600);
    EXPECT_EQ(MarkupFromPixels(-5, 144), -3);
}

TEST(DpiScale, MarkupLengthCoversTheMeasuredPixels) {
    const struct {
        int32_t physical;
        uint32_t dpi;
        int32_t markup;
    } cases[] = {
        {100, 96, 100}, {150, 144, 100}, {151, 144, 101}, {149, 144, 99}, {1, 144, 1},
        {201, 192, 101}, {0, 144, 0}, {-4, 144, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.physical) + " at " + std::to_string(c.dpi));
        const int32_t markup = MarkupLengthCovering(c.physical, c.dpi);
        EXPECT_EQ(markup, c.markup);
        if (c.physical > 0) {
            EXPECT_GE(ScaleToDpi(markup, c.dpi), c.physical);
            EXPECT_LT(ScaleToDpi(markup - 1, c.dpi), c.physical);
        }
    }
}

TEST(DpiScale, FontHeightsAreCharacterHeightsInWindowPixels) {
    EXPECT_EQ(FontHeightForDpi(12, 96), -12);
    EXPECT_EQ(FontHeightForDpi(12, 144), -18);
    EXPECT_EQ(FontHeightForDpi(13, 144), -20);
    EXPECT_EQ(FontHeightForDpi(14, 192), -28);
}

}  // namespace
