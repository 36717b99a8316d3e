// Pixel tests: every primitive draws into a 32-bit DIB section and the pixels are read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "tests/ui/skin_fixture.h"
#include "ui/core/drawing.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/image_description_cache.h"
#include "ui/core/image_info.h"
#include "ui/core/image_table.h"
#include "ui/core/multi_language.h"
#include "ui/core/paint_resources.h"

namespace {

using namespace SkinUI;

// Colours as 0xRRGGBB, which is how a 32-bit DIB pixel reads once At has masked off its top byte.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kMagenta = 0xFF00FF;

// A memory DC over a top-down DIB section filled with one colour.
class Canvas {
public:
    // The members are built in the order they are declared, so dc_ exists before the bitmap is
    // created in it. select_ is emplaced only once the bitmap exists, and because it is declared
    // last it is destroyed first, before bitmap_ and dc_.
    Canvas(int width, int height, uint32_t background = kGrey)
        : width_(width), dc_(::CreateCompatibleDC(nullptr)) {
        bitmap_ = CreateTopDownDib(dc_.Get(), width, height, &bits_);
        select_.emplace(dc_.Get(), bitmap_.Get());
        // The DIB is top-down, so row y starts at bits_ + y * width. Every pixel starts out as the
        // background colour, so any pixel a test reads back unchanged was left untouched.
        std::fill(bits_, bits_ + width * height, background);
    }
    HDC Dc() const { return dc_.Get(); }
    uint32_t At(int x, int y) const {
        ::GdiFlush();
        // The top byte is dropped so that comparisons ignore whatever a blend left in the alpha
        // byte.
        return bits_[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    MemoryDc dc_;
    GdiBitmap bitmap_;
    uint32_t* bits_ = nullptr;
    std::optional<ScopedSelect> select_;
};

// A shift of 0 gives blue, 8 gives green and 16 gives red.
int Channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// Colours equal within a rounding step per channel.
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Each of the three channels may differ by up to tolerance. Blends round differently, so
    // 0xA02020 against 0x9F2020 still passes at the default tolerance of 2.
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

// Paint resources for the drawing calls: the font id is ignored and a stock GUI font is always
// returned, and the DPI is read from the store, so SetDpi on the store is enough to change which
// picture set is drawn.
class TestResources : public IPaintResources {
public:
    ImageStore& GetImageStore() override { return store_; }
    HFONT GetFont(int32_t) override { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }
    // A window's pictures follow its DPI; here the store's DPI stands for the window's.
    UINT GetDpi() const override { return store_.Dpi(); }

private:
    ImageStore store_;
};

// Pictures named res/... come from the fixture's memory archive, which is switched on before each
// test runs.
class DrawingTest : public SkinTest::SkinSettingsTest {
protected:
    void SetUp() override {
        SkinSettingsTest::SetUp();
        UseMemoryArchive();
    }

    // Draws a description over itemRect on a fresh canvas.
    bool DrawDescription(Canvas& canvas, const std::wstring& description, const RECT& itemRect,
                         const RECT* paintRect = nullptr) {
        // A fresh cache on every call, so no parsed description or resolved picture is carried
        // from one draw to the next.
        ImageDescriptionCache cache;
        cache.SetDescription(description);
        // When no paint rectangle is given, the whole item rectangle may be painted.
        return DrawImageDescription(canvas.Dc(), resources_, itemRect, paintRect ? *paintRect : itemRect,
                                    cache);
    }

    TestResources resources_;
};

// The rectangle {2,2,8,8} excludes its right and bottom edges, so (7,7) is inside and (8,8) is
// outside. Worked example for alpha 0x80 red over 0x40 grey: red becomes about (255 + 64) / 2 and
// green and blue about 64 / 2, which gives 0xA02020 within the tolerance.
TEST(Drawing, ColourFillAtEveryAlpha) {
    const struct {
        uint32_t argb;
        uint32_t overGrey;
    } cases[] = {
        {0x00FF0000, kGrey},     // alpha 0 draws nothing
        {0xFF1675FE, 0x1675FE},  // opaque fills exactly
        {0x80FF0000, 0xA02020},  // half and half: (255 + 64) / 2, 64 / 2 ...
        {0x80000000, 0x202020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        Canvas canvas(10, 10);
        DrawColor(canvas.Dc(), {2, 2, 8, 8}, c.argb);
        EXPECT_TRUE(Near(canvas.At(2, 2), c.overGrey));
        EXPECT_TRUE(Near(canvas.At(7, 7), c.overGrey));
        EXPECT_EQ(canvas.At(1, 1), kGrey);  // outside the rectangle
        EXPECT_EQ(canvas.At(8, 8), kGrey);
    }
}

TEST(Drawing, VerticalAndHorizontalGradients) {
    Canvas canvas(16, 16);
    // The true flag draws a vertical gradient, black at the top to white at the bottom. Tolerance
    // 16 allows the end rows to be off by one colour step.
    DrawGradient(canvas.Dc(), {0, 0, 16, 16}, 0xFF000000, 0xFFFFFFFF, true, 16);
    EXPECT_TRUE(Near(canvas.At(5, 0), 0x000000, 16));
    EXPECT_TRUE(Near(canvas.At(5, 15), 0xFFFFFF, 16));
    EXPECT_LT(Channel(canvas.At(5, 4), 0), Channel(canvas.At(5, 11), 0));
    EXPECT_EQ(canvas.At(0, 8), canvas.At(15, 8));  // constant along a row

    Canvas horizontal(16, 4);
    DrawGradient(horizontal.Dc(), {0, 0, 16, 4}, 0xFFFF0000, 0xFF0000FF, false, 16);
    EXPECT_TRUE(Near(horizontal.At(0, 0), kRed, 16));
    EXPECT_TRUE(Near(horizontal.At(15, 0), kBlue, 16));

    Canvas transparent(8, 8);
    // Both ends have alpha 0, so the grey background must come through unchanged.
    DrawGradient(transparent.Dc(), {0, 0, 8, 8}, 0x00FF0000, 0x000000FF, true, 16);
    EXPECT_EQ(transparent.At(4, 4), kGrey);

    // Mean alpha 0x80: the gradient is blended at half opacity.
    Canvas blended(8, 8, 0x000000);
    // Over black, white at mean alpha 0x80 gives about 0x80 in every channel.
    DrawGradient(blended.Dc(), {0, 0, 8, 8}, 0x80FFFFFF, 0x80FFFFFF, true, 16);
    EXPECT_TRUE(Near(blended.At(4, 4), 0x808080, 3));
}

// The second description adds fade='254', which sends the picture through the blended drawing
// path. The same pixel expectations must hold on both paths, within a tolerance that absorbs the
// 254/255 difference.
TEST_F(DrawingTest, NinePartWithTwoPixelCornersOnBothPaths) {
    for (const wchar_t* description :
         {L"file='res/common/nine.png' corner='2,2,2,2'",
          L"file='res/common/nine.png' corner='2,2,2,2' fade='254'"}) {
        SCOPED_TRACE(std::string(description, description + wcslen(description)));
        Canvas canvas(30, 14);
        // On 30 x 14 with 2-pixel corners, the corners cover x 0..1 and 28..29 and y 0..1 and
        // 12..13. The edges span everything between them, and the centre is x 2..27 by y 2..11.
        ASSERT_TRUE(DrawDescription(canvas, description, {0, 0, 30, 14}));
        // Corners stay 2 x 2, edges stretch along their length, the centre both ways.
        for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {28, 0}, {29, 1}, {0, 12}, {29, 13}}) {
            EXPECT_TRUE(Near(canvas.At(x, y), kRed)) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{2, 0}, {27, 1}, {0, 2}, {1, 11}, {29, 6}, {15, 13}}) {
            EXPECT_TRUE(Near(canvas.At(x, y), kGreen)) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{2, 2}, {27, 11}, {15, 7}}) {
            EXPECT_TRUE(Near(canvas.At(x, y), kBlue)) << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, FadeBlendsAndHoleLeavesTheCentre) {
    Canvas faded(12, 12, 0x000000);
    // Fade 128 over black brings full red and blue down to about 0x80.
    ASSERT_TRUE(DrawDescription(faded, L"file='res/common/nine.png' corner='2,2,2,2' fade='128'", {0, 0, 12, 12}));
    EXPECT_TRUE(Near(faded.At(0, 0), 0x800000, 2));
    EXPECT_TRUE(Near(faded.At(6, 6), 0x000080, 2));

    Canvas holed(12, 12);
    // hole='true' leaves the centre part undrawn, so the grey background stays there while the
    // corners and edges are still drawn.
    ASSERT_TRUE(DrawDescription(holed, L"file='res/common/nine.png' corner='2,2,2,2' hole='true'", {0, 0, 12, 12}));
    EXPECT_EQ(holed.At(6, 6), kGrey);
    EXPECT_TRUE(Near(holed.At(0, 0), kRed));
    EXPECT_TRUE(Near(holed.At(6, 0), kGreen));
}

TEST_F(DrawingTest, TilingRepeatsTheCentreInsteadOfStretching) {
    // masked.png is one red and one green pixel.
    Canvas tiled(5, 3);
    // The picture's two pixels, red then green, repeat across 5 columns as R G R G R. Height is
    // not tiled, so each column is stretched over the 3 rows.
    ASSERT_TRUE(DrawDescription(tiled, L"file='res/common/masked.png' xtiled='true'", {0, 0, 5, 3}));
    const uint32_t tiledRow[] = {kRed, kGreen, kRed, kGreen, kRed};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(tiled.At(x, 0), tiledRow[x]) << x;
        EXPECT_EQ(tiled.At(x, 2), tiledRow[x]) << x;  // stretched vertically
    }
    Canvas stretched(4, 1);
    // The same two pixels stretched to 4 columns instead: columns 0 and 1 are red, 2 and 3 green.
    ASSERT_TRUE(DrawDescription(stretched, L"file='res/common/masked.png' corner='0,0,0,0' fade='255' dest='0,0,4,1'", {0, 0, 4, 1}));
    EXPECT_EQ(stretched.At(1, 0), kRed);
    EXPECT_EQ(stretched.At(2, 0), kGreen);

    Canvas both(3, 5);
    // rows.png is red over blue, as the upright check below shows. Tiling both ways on 3 x 5 gives
    // the column R B R B R.
    ASSERT_TRUE(DrawDescription(both, L"file='res/common/rows.png' xtiled='true' ytiled='true'", {0, 0, 3, 5}));
    const uint32_t column[] = {kRed, kBlue, kRed, kBlue, kRed};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(both.At(2, y), column[y]) << y;
}

TEST_F(DrawingTest, DestPlacesThePictureInsideTheControl) {
    // A 100 x 20 button at (10, 5); dest (84,2,100,18) is the 16 x 16 square at (84, 2).
    Canvas canvas(120, 30);
    const RECT button = {10, 5, 110, 25};
    // dest is relative to the control, so (84,2)-(100,18) lands at (94,7)-(110,23) on the canvas.
    // The right and bottom edges are exclusive, which is why (109,22) is blue and (110,22) and
    // (94,23) are grey.
    ASSERT_TRUE(DrawDescription(canvas, L"file='res/mainWnd/installBtnAnimate/000.png' dest='84,2,100,18'", button));
    EXPECT_EQ(canvas.At(94, 7), kBlue);
    EXPECT_EQ(canvas.At(109, 22), kBlue);
    EXPECT_EQ(canvas.At(93, 7), kGrey);
    EXPECT_EQ(canvas.At(94, 6), kGrey);
    EXPECT_EQ(canvas.At(110, 22), kGrey);
    EXPECT_EQ(canvas.At(94, 23), kGrey);

    // dest reaching past the control is cut at its edge.
    Canvas cut(40, 20);
    // The control is only 20 wide, so a dest reaching to 50 stops at x 20.
    ASSERT_TRUE(DrawDescription(cut, L"file='res/mainWnd/installBtnAnimate/000.png' dest='5,0,50,10'", {0, 0, 20, 20}));
    EXPECT_EQ(cut.At(19, 5), kBlue);
    EXPECT_EQ(cut.At(20, 5), kGrey);
}

// res/common/sets.png comes at 1x (6 x 6, red 2-pixel corners) and at 2x (12 x 12,
// magenta 4-pixel corners), with no 1.5x set.
TEST_F(DrawingTest, TheWindowsDpiPicksThePictureSetAndCornersStayInThatSetsPixels) {
    // The corner attribute is in 1x units and takes the pixel size of the set that is drawn: 2
    // units are 2 pixels of the 1x set or 4 pixels of the 2x set. At 288 DPI the 2x set is still
    // drawn, so its corners stay 4 pixels.
    const struct {
        uint32_t dpi;
        int corner;        // pixels on screen
        uint32_t colour;   // of the corners: which set was drawn
    } cases[] = {
        {96, 2, kRed},
        {120, 4, kMagenta},  // 1.5x is missing: the next larger set
        {144, 4, kMagenta},
        {192, 4, kMagenta},
        {288, 4, kMagenta},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        resources_.GetImageStore().SetDpi(c.dpi);
        Canvas canvas(30, 20);
        ASSERT_TRUE(DrawDescription(canvas, L"file='res/common/sets.png' corner='2,2,2,2'", {0, 0, 30, 20}));
        // The last corner pixel along the diagonal; one step further in is the border or the
        // centre.
        const int last = c.corner - 1;
        // The sharp edge between corner and border lies exactly corner pixels in.
        EXPECT_EQ(canvas.At(last, last), c.colour);
        EXPECT_EQ(canvas.At(29 - last, 19 - last), c.colour);
        EXPECT_EQ(canvas.At(c.corner, 0), kGreen);
        EXPECT_EQ(canvas.At(0, c.corner), kGreen);
        EXPECT_EQ(canvas.At(c.corner, c.corner), kBlue);
    }
}

TEST_F(DrawingTest, SourceIsInOneTimesUnitsAndDestInScreenPixelsOfTheDpi) {
    // At 192 DPI the 2x set is drawn. The three checks after each draw compare the last corner
    // pixel, the first border pixel and the first centre pixel.
    resources_.GetImageStore().SetDpi(192);
    // source 0,0,3,3 is the 2x picture's top-left 6 x 6: 4 corner pixels, 2 of border.
    Canvas part(6, 6);
    // source 0,0,3,3 in 1x units is 6 x 6 pixels of the 2x picture. Drawn onto a 6 x 6 item, it
    // shows corner pixels 0..3 and border pixels 4..5.
    ASSERT_TRUE(DrawDescription(part, L"file='res/common/sets.png' source='0,0,3,3'", {0, 0, 6, 6}));
    EXPECT_EQ(part.At(3, 3), kMagenta);
    EXPECT_EQ(part.At(4, 0), kGreen);
    EXPECT_EQ(part.At(4, 4), kBlue);

    // dest 2,2,5,5 is (4,4)-(10,10) on a 200 % screen.
    Canvas placed(12, 12);
    // dest 2,2,5,5 in 1x units becomes (4,4)-(10,10) on screen, so (3,3) and (10,10) stay grey.
    ASSERT_TRUE(DrawDescription(placed, L"file='res/common/sets.png' dest='2,2,5,5'", {0, 0, 12, 12}));
    EXPECT_EQ(placed.At(3, 3), kGrey);
    EXPECT_EQ(placed.At(4, 4), kMagenta);
    EXPECT_EQ(placed.At(9, 9), kMagenta);
    EXPECT_EQ(placed.At(10, 10), kGrey);
}

TEST_F(DrawingTest, ADpiChangeRedrawsFromTheNewSetKeepingWhatTheLayoutRegistered) {
    ImageStore& store = resources_.GetImageStore();
    // Registered by a layout with a mask: the 2x corners' colour, opaque.
    ASSERT_NE(store.AddImage(L"res/common/sets.png", L"", 0xFFFF00FF, false, false), nullptr);
    ImageDescriptionCache cache;
    cache.SetDescription(L"file='res/common/sets.png' corner='2,2,2,2'");
    const auto draw = [&](Canvas& canvas) {
        return DrawImageDescription(canvas.Dc(), resources_, {0, 0, 30, 20}, {0, 0, 30, 20}, cache);
    };

    Canvas before(30, 20);
    ASSERT_TRUE(draw(before));
    EXPECT_EQ(before.At(1, 1), kRed);
    const auto oneTimes = cache.Image();

    // 120 -> 144 keeps the set: nothing is decoded again.
    store.SetDpi(144);
    // 144 and 120 both fall on the 2x set, so they resolve to the same picture object, and that
    // object is not the 1x one held earlier.
    const auto atOneAndAHalf = cache.Resolve(store);
    store.SetDpi(120);
    EXPECT_EQ(cache.Resolve(store), atOneAndAHalf);
    EXPECT_NE(atOneAndAHalf, oneTimes);

    store.SetDpi(192);
    EXPECT_EQ(store.OwnImageCount(), 0u);  // dropped, decoded again on first use
    Canvas after(30, 20);
    ASSERT_TRUE(draw(after));
    // The 2x picture with the registered mask: its corners are cut out.
    EXPECT_EQ(after.At(3, 3), kGrey);
    EXPECT_EQ(after.At(4, 0), kGreen);
    // A 12-pixel-wide picture at 200 percent is 6 units wide, the same as the 1x picture.
    EXPECT_EQ(cache.Image()->setPercent, 200);
    EXPECT_EQ(cache.Image()->UnitWidth(), 6);
}

TEST_F(DrawingTest, PicturesNoControlHoldsAreFreedAndComeBackAsRegistered) {
    ImageStore& store = resources_.GetImageStore();
    // Registered with a mask that cuts out the 1x corners (opaque red).
    ASSERT_NE(store.AddImage(L"res/common/sets.png", L"", 0xFFFF0000, false, false), nullptr);
    ImageDescriptionCache held;
    held.SetDescription(L"file='res/common/nine.png'");
    ASSERT_NE(held.Resolve(store), nullptr);

    // Only sets.png is released, because no cache holds it; nine.png is held by held, so the store
    // keeps the very same object.
    EXPECT_EQ(store.ReleaseUnused(), 1u);
    EXPECT_EQ(store.GetImage(L"res/common/sets.png"), nullptr);
    EXPECT_EQ(store.GetImage(L"res/common/nine.png"), held.Image());

    Canvas canvas(30, 20);
    // sets.png is no longer loaded, so this draw decodes it again. The red mask registered earlier
    // still applies: the corner at (1,1) stays grey while the border at (2,0) is drawn.
    ASSERT_TRUE(DrawDescription(canvas, L"file='res/common/sets.png' corner='2,2,2,2'", {0, 0, 30, 20}));
    EXPECT_EQ(canvas.At(1, 1), kGrey);
    EXPECT_EQ(canvas.At(2, 0), kGreen);
}

TEST_F(DrawingTest, ACallerGivenDestinationAndFadeReplaceTheDescriptions) {
    // A progress fill: the caller decides how much of the control the picture covers,
    // whatever the description says.
    const struct {
        const wchar_t* description;
        ImageDrawOverride override;
        int lastBlueX;
        uint32_t firstPixel;
    } cases[] = {
        {L"res/mainWnd/installBtnAnimate/000.png", {RECT{0, 0, 5, 10}, std::nullopt}, 4, kBlue},
        {L"file='res/mainWnd/installBtnAnimate/000.png' dest='0,0,20,10'", {RECT{0, 0, 12, 10}, std::nullopt}, 11, kBlue},
        // A fading button: half the fade over black.
        {L"file='res/mainWnd/installBtnAnimate/000.png' dest='0,0,5,10'", {std::nullopt, uint8_t{128}}, 4, 0x000080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastBlueX);
        Canvas canvas(20, 10, 0x000000);
        ImageDescriptionCache cache;
        cache.SetDescription(c.description);
        ASSERT_TRUE(DrawImageDescription(canvas.Dc(), resources_, {0, 0, 20, 10}, {0, 0, 20, 10}, cache, c.override));
        EXPECT_TRUE(Near(canvas.At(0, 5), c.firstPixel, 2));
        EXPECT_TRUE(Near(canvas.At(c.lastBlueX, 5), c.firstPixel, 2));
        EXPECT_EQ(canvas.At(c.lastBlueX + 1, 5), 0x000000u);
    }
}

TEST_F(DrawingTest, OnlyThePaintRectangleIsTouchedAndPicturesStayUpright) {
    Canvas canvas(4, 4);
    const RECT paint = {0, 0, 4, 1};
    // Same size as the source and no corners: the plain copy path, clipped to paintRect.
    ASSERT_TRUE(DrawDescription(canvas, L"res/common/rows.png", {1, 0, 2, 2}, &paint));
    EXPECT_EQ(canvas.At(1, 0), kRed);
    EXPECT_EQ(canvas.At(1, 1), kGrey);

    Canvas upright(1, 2);
    ASSERT_TRUE(DrawDescription(upright, L"res/common/rows.png", {0, 0, 1, 2}));
    EXPECT_EQ(upright.At(0, 0), kRed);
    EXPECT_EQ(upright.At(0, 1), kBlue);

    // Out of the paint area: nothing drawn, yet the picture counts as available.
    Canvas missed(4, 4);
    const RECT elsewhere = {3, 3, 4, 4};
    // The item lies entirely outside the paint rectangle. The call still returns true, and nothing
    // is drawn.
    EXPECT_TRUE(DrawDescription(missed, L"res/common/rows.png", {0, 0, 1, 2}, &elsewhere));
    EXPECT_EQ(missed.At(0, 0), kGrey);
}

TEST_F(DrawingTest, SourceSelectsPartOfThePicture) {
    Canvas canvas(4, 4);
    // source 2,2,4,4 lies inside the blue centre, which is stretched over the whole 4 x 4 item.
    ASSERT_TRUE(DrawDescription(canvas, L"file='res/common/nine.png' source='2,2,4,4'", {0, 0, 4, 4}));
    EXPECT_EQ(canvas.At(0, 0), kBlue);
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    // A source reaching past the picture is cut to it.
    Canvas clamped(2, 2);
    // The source starts at 4,4, inside the picture's red corner, and its far edge is cut back to
    // the picture.
    ASSERT_TRUE(DrawDescription(clamped, L"file='res/common/nine.png' source='4,4,99,99'", {0, 0, 2, 2}));
    EXPECT_EQ(clamped.At(0, 0), kRed);
}

TEST_F(DrawingTest, ColourDescriptionsAndMissingPictures) {
    Canvas canvas(4, 4);
    ASSERT_TRUE(DrawDescription(canvas, L"color='#FF1675FE'", {0, 0, 4, 4}));
    EXPECT_EQ(canvas.At(3, 3), 0x1675FEu);

    Canvas untouched(4, 4);
    ImageDescriptionCache cache;
    cache.SetDescription(L"res\\common\\closebtn4.png");
    // The picture is not found, so the call returns false and draws nothing; the description still
    // counts as parsed.
    EXPECT_FALSE(DrawImageDescription(untouched.Dc(), resources_, {0, 0, 4, 4}, {0, 0, 4, 4}, cache));
    EXPECT_TRUE(cache.IsParsed());
    EXPECT_EQ(untouched.At(0, 0), kGrey);
    // A new description is parsed and loaded afresh.
    cache.SetDescription(L"res\\common\\rows.png");
    EXPECT_FALSE(cache.IsParsed());
    EXPECT_TRUE(DrawImageDescription(untouched.Dc(), resources_, {0, 0, 4, 4}, {0, 0, 4, 4}, cache));
}

// Untrusted descriptions with absurd numbers draw something or nothing, never crash or
// hang, and never touch pixels outside the paint rectangle.
TEST_F(DrawingTest, RandomDescriptionsStayInsideThePaintRectangle) {
    // A fixed seed, so every run draws the same 1500 descriptions and any failure can be repeated.
    std::mt19937 random(1211);
    const int32_t extremes[] = {0, 1, 2, 3, -1, -7, 5, 40, 99, 100000, -100000, 2147483647, -2147483647 - 1};
    // Half of the numbers come from the extremes, including both int32 limits; the other half are
    // ordinary values from -10 to 69.
    auto number = [&]() -> std::wstring {
        if (random() % 2 == 0) return std::to_wstring(extremes[random() % std::size(extremes)]);
        return std::to_wstring(static_cast<int>(random() % 80) - 10);
    };
    auto rect = [&] { return number() + L"," + number() + L"," + number() + L"," + number(); };
    const wchar_t* files[] = {L"res/common/nine.png", L"res/common/masked.png", L"res/mainWnd/bg1.png",
                              L"res/common/rows.png"};
    const wchar_t* keys[] = {L"dest", L"source", L"corner", L"fade", L"hole", L"xtiled", L"ytiled", L"mask"};
    for (int round = 0; round < 1500; ++round) {
        std::wstring description = L"file='" + std::wstring(files[random() % std::size(files)]) + L"'";
        for (int item = static_cast<int>(random() % 6); item > 0; --item) {
            const std::wstring key = keys[random() % std::size(keys)];
            std::wstring value;
            if (key == L"fade") value = number();
            else if (key == L"hole" || key == L"xtiled" || key == L"ytiled") value = random() % 2 ? L"true" : L"false";
            else if (key == L"mask") value = L"#FFFF0000";
            else value = rect();
            description += L" " + key + L"='" + value + L"'";
        }
        SCOPED_TRACE(std::string(description.begin(), description.end()));
        Canvas canvas(40, 40);
        const RECT item = {5, 5, 35, 35};
        const RECT paint = {10, 10, 30, 30};
        // Whether the draw succeeds is ignored; all that matters is that every pixel outside the
        // paint rectangle stays grey.
        DrawDescription(canvas, description, item, &paint);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (x >= 10 && x < 30 && y >= 10 && y < 30) continue;
                ASSERT_EQ(canvas.At(x, y), kGrey) << x << "," << y;
            }
        }
    }
}

TEST(Drawing, RectanglesAndLines) {
    Canvas rect(10, 10);
    // The 2-pixel frame lies inside the rectangle: columns 0..1 and 8..9 are red, and column 2 is
    // already grey.
    DrawRect(rect.Dc(), {0, 0, 10, 10}, 2, 0xFFFF0000, PS_SOLID);
    EXPECT_EQ(rect.At(0, 0), kRed);
    EXPECT_EQ(rect.At(1, 5), kRed);
    EXPECT_EQ(rect.At(9, 9), kRed);  // drawn inside the frame
    EXPECT_EQ(rect.At(2, 5), kGrey);
    EXPECT_EQ(rect.At(5, 5), kGrey);  // null brush: the inside stays

    Canvas line(10, 10);
    // A 1-pixel line along row 4 must touch neither row 3 nor row 5.
    DrawLine(line.Dc(), {0, 4, 10, 4}, 1, 0xFF00FF00, PS_SOLID);
    EXPECT_EQ(line.At(0, 4), kGreen);
    EXPECT_EQ(line.At(8, 4), kGreen);
    EXPECT_EQ(line.At(5, 3), kGrey);
    EXPECT_EQ(line.At(5, 5), kGrey);

    Canvas round(20, 20);
    // With corner ellipses of 8 x 8, the outline leaves the very corner (0,0) undrawn.
    DrawRoundRect(round.Dc(), {0, 0, 20, 20}, 1, 8, 8, 0xFF0000FF, PS_SOLID);
    EXPECT_EQ(round.At(10, 0), kBlue);
    EXPECT_EQ(round.At(0, 0), kGrey);  // the corner is rounded off
    EXPECT_EQ(round.At(10, 10), kGrey);
}

TEST(Drawing, TextIsDrawnAndMeasuredWithReferencesResolved) {
    TestResources resources;
    HDC screen = ::GetDC(nullptr);
    // Empty text measures 0 x 0.
    const SIZE empty = GetTextSize(screen, resources, L"", -1, 0);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);
    const SIZE plain = GetTextSize(screen, resources, L"WWWWWWWW", -1, 0);
    EXPECT_GT(plain.cx, 0);
    EXPECT_GT(plain.cy, 0);
    SetMultiLanguageString(7, L"WWWWWWWW");
    // "%{7}" is looked up as a registered string and measured as its text, so it matches the plain
    // measurement. "%{8}" has no registered string, so it is measured differently.
    const SIZE resolved = GetTextSize(screen, resources, L"%{7}", -1, 0);
    EXPECT_EQ(resolved.cx, plain.cx);
    EXPECT_NE(GetTextSize(screen, resources, L"%{8}", -1, 0).cx, plain.cx);  // nothing registered
    // Cleared so that the registered string does not reach later tests.
    ClearMultiLanguageStrings();
    ::ReleaseDC(nullptr, screen);

    Canvas canvas(80, 20, 0xFFFFFF);
    // Ink is only checked to lie in the left 40 columns and to cover more than 10 pixels.
    DrawText(canvas.Dc(), resources, {0, 0, 40, 20}, L"&W&W", 0xFF000000, -1, DT_LEFT | DT_TOP | DT_SINGLELINE);
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (canvas.At(x, y) != 0xFFFFFF) {
                ++inked;
                EXPECT_LT(x, 40);  // clipped to nothing but the given rectangle
            }
        }
    }
    EXPECT_GT(inked, 10);

    // Measuring draws nothing and gives the text's rectangle.
    Canvas measured(80, 20, 0xFFFFFF);
    // With DT_CALCRECT nothing is drawn. The returned rectangle starts at the given left and top
    // and has the size GetTextSize reports for the same text.
    const RECT area = DrawText(measured.Dc(), resources, {5, 2, 80, 20}, L"WW", 0xFF000000, -1,
                               DT_LEFT | DT_TOP | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(area.left, 5);
    EXPECT_EQ(area.top, 2);
    HDC screenDc = ::GetDC(nullptr);
    const SIZE twoW = GetTextSize(screenDc, resources, L"WW", -1, 0);
    ::ReleaseDC(nullptr, screenDc);
    EXPECT_EQ(area.right - area.left, twoW.cx);
    EXPECT_EQ(area.bottom - area.top, twoW.cy);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) ASSERT_EQ(measured.At(x, y), 0xFFFFFFu) << x << "," << y;
    }
    // Empty text measures to a rectangle of no size at the given left and top.
    const RECT nothing = DrawText(measured.Dc(), resources, {5, 2, 80, 20}, L"", 0xFF000000, -1, DT_CALCRECT);
    EXPECT_EQ(nothing.right, 5);
    EXPECT_EQ(nothing.bottom, 2);
}

}  // namespace
