// A framework window told its DPI draws the picture set for it: the skin's 1x names in
// the markup, the larger set's pixels on screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/markup_window.h"

namespace {

// res/common/sets.png of the test skin: 6 x 6 at 1x with red 2-pixel corners; 12 x 12
// at 2x with magenta 4-pixel corners; no 1.5x set. Borders green, centre blue.
constexpr wchar_t kPicture[] = LR"(<Window size="60,40">
  <VerticalLayout bkcolor="#FF404040">
    <Control name="picture" float="true" pos="10,10,40,30" bkimage="file='res/common/sets.png' corner='2,2,2,2'"/>
  </VerticalLayout>
</Window>)";

constexpr uint32_t kRed = 0xFF0000, kMagenta = 0xFF00FF, kGreen = 0x00FF00, kBlue = 0x0000FF;

class PictureScaleWindowTest : public SkinTest::MarkupWindowTest {
protected:
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const {
        return pixels[static_cast<size_t>(y * 60 + x)];
    }
};

TEST_F(PictureScaleWindowTest, At192DpiTheWindowDrawsTheTwoTimesPixelsWithTheirSharpCornerEdge) {
    ASSERT_NE(Show(kPicture, 60, 40), nullptr);
    const auto atOneTimes = PaintedPixels();
    ASSERT_EQ(atOneTimes.size(), 60u * 40u);
    // 1x: the corner's edge lies 2 pixels into the control at (10, 10).
    EXPECT_EQ(At(atOneTimes, 11, 11), kRed);
    EXPECT_EQ(At(atOneTimes, 12, 10), kGreen);

    window_->Manager().GetImageStore().SetDpi(192);
    const auto atTwoTimes = PaintedPixels();
    ASSERT_EQ(atTwoTimes.size(), 60u * 40u);
    SavePaintedPixels(L"picture_at_192_dpi");
    // 2x: the corner is the 2x picture's own 4 pixels, edge to edge, none blurred.
    for (int offset = 0; offset < 4; ++offset) {
        EXPECT_EQ(At(atTwoTimes, 10 + offset, 10 + offset), kMagenta) << offset;
        EXPECT_EQ(At(atTwoTimes, 39 - offset, 29 - offset), kMagenta) << offset;
    }
    EXPECT_EQ(At(atTwoTimes, 14, 10), kGreen);
    EXPECT_EQ(At(atTwoTimes, 10, 14), kGreen);
    EXPECT_EQ(At(atTwoTimes, 14, 14), kBlue);
    EXPECT_EQ(At(atTwoTimes, 9, 9), 0x404040u);

    // Back on a 100 % screen, the 1x picture again.
    window_->Manager().GetImageStore().SetDpi(96);
    EXPECT_EQ(At(PaintedPixels(), 11, 11), kRed);
}

}  // namespace
