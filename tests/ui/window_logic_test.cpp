// The arithmetic of skinned windows: centring and the work-area clamp, frame hit-testing,
// the drop shadow's picture and how controls present themselves to screen readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/windows/accessible_traits.h"
#include "ui/windows/shadow_bitmap.h"
#include "ui/windows/window_placement.h"

namespace SkinUI {
namespace {

// One centring case: the rectangle to centre on, the work area to stay in, the window size and the
// expected top-left corner.
struct CentreCase {
    const char* what;
    IntRect reference;
    IntRect workArea;
    int32_t width, height;
    IntPoint expected;
};

// Traces: 600x400 on 1280x1024 gives ((1280-600)/2, (1024-400)/2) = (340, 312); beside an owner
// spanning 1100..1280 the centred x is 1190-200 = 990, whose right edge 1390 passes 1280, so x
// becomes 880; when the window is taller than the work area, clamping to the end would give -100,
// but the start, 0, wins.
TEST(WindowPlacement, CentresOnTheReferenceAndStaysInTheWorkArea) {
    const IntRect screen{0, 0, 1280, 1024};
    const CentreCase cases[] = {
        {"600x400 in the middle of the work area", screen, screen, 600, 400, {340, 312}},
        {"odd sizes use integer division", {0, 0, 101, 51}, screen, 31, 11, {35, 20}},
        {"owner near the right edge: moved back to end at the edge", {1100, 100, 1280, 300}, screen, 400, 100, {880, 150}},
        {"owner near the left edge: starts at the work area", {-300, 100, 100, 300}, screen, 600, 100, {0, 150}},
        {"owner above the work area: starts at its top", {100, -500, 500, -100}, {0, 40, 1280, 1024}, 200, 100, {200, 40}},
        {"taller than the work area: the start wins", {0, 0, 1280, 1024}, {0, 0, 1280, 300}, 100, 400, {590, 0}},
        {"work area not at the origin", {2000, 0, 3000, 800}, {1280, 0, 3200, 1000}, 400, 300, {2300, 250}},
    };
    for (const CentreCase& c : cases) {
        EXPECT_EQ(CenteredPosition(c.reference, c.workArea, c.width, c.height), c.expected) << c.what;
    }
}

struct HitCase {
    const char* what;
    IntRect sizeBox;
    bool maximised;
    IntPoint point;
    FrameHit expected;
};

// caption {0,0,10,30} acts as a strip of rows y < 30 that ends 10 short of the 400-wide client, so
// x 389 is caption and x 390 is client; sizeBox {4,4,4,4} makes bands 4 pixels wide, so x 3 is the
// left band, x 4 client, x 396 the right band, and corners need both bands.
TEST(WindowPlacement, HitTestingOfResizeBandsAndCaption) {
    const IntRect noBox{};
    const IntRect box{4, 4, 4, 4};
    const HitCase cases[] = {
        {"caption strip", noBox, false, {100, 10}, FrameHit::Caption},
        {"first row below the strip", noBox, false, {100, 30}, FrameHit::Client},
        {"strip ends at its right inset", noBox, false, {389, 10}, FrameHit::Caption},
        {"right inset excluded", noBox, false, {390, 10}, FrameHit::Client},
        {"no bands without a sizebox", noBox, false, {0, 0}, FrameHit::Caption},
        {"top-left corner band", box, false, {1, 1}, FrameHit::TopLeft},
        {"top-right corner band", box, false, {398, 2}, FrameHit::TopRight},
        {"top band", box, false, {200, 3}, FrameHit::Top},
        {"bottom-left", box, false, {2, 298}, FrameHit::BottomLeft},
        {"bottom-right", box, false, {399, 299}, FrameHit::BottomRight},
        {"bottom", box, false, {200, 296}, FrameHit::Bottom},
        {"left", box, false, {3, 150}, FrameHit::Left},
        {"right", box, false, {396, 150}, FrameHit::Right},
        {"inside the bands", box, false, {4, 150}, FrameHit::Client},
        {"maximised windows have no bands", box, true, {1, 1}, FrameHit::Caption},
    };
    for (const HitCase& c : cases) {
        // A fresh FrameMetrics per case keeps one case's settings out of the next.
        FrameMetrics frame;
        frame.sizeBox = c.sizeBox;
        frame.caption = {0, 0, 10, 30};
        frame.clientWidth = 400;
        frame.clientHeight = 300;
        frame.maximised = c.maximised;
        EXPECT_EQ(HitTestFrame(frame, c.point), c.expected) << c.what;
    }
}

// The alpha channel is the top byte of a 32-bit pixel.
uint8_t AlphaOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }

// One full-width span per row describes a plain rectangular outline.
std::vector<RowSpan> WholeRows(int width, int height) {
    return std::vector<RowSpan>(static_cast<size_t>(height), RowSpan{0, width});
}

// The installer's look: 6 around, fading over 10, shifted 1 right and down.
ShadowLook SkinLook(uint8_t darkness) { return {darkness, 10, 6, 1, 1, 0}; }

// With size 6 and offset 1 the picture is 12 pixels larger each way, and the window sits at (5,5)
// inside it.
TEST(ShadowPicture, TransparentUnderTheWindowAndDarkAroundIt) {
    const int w = 120, h = 80;
    const ShadowLook look = SkinLook(160);
    const ShadowPicture picture = MakeShadow(WholeRows(w, h), w, h, look);
    ASSERT_EQ(picture.width, w + 12);
    ASSERT_EQ(picture.height, h + 12);
    // The window lies at (size - xOffset, size - yOffset) in the picture.
    const int left = look.size - look.xOffset, top = look.size - look.yOffset;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool underWindow = x >= left && x < left + w && y >= top && y < top + h;
            if (underWindow) {
                ASSERT_EQ(picture.At(x, y), 0u) << x << "," << y;
            }
        }
    }
    // Right of and below the window (where the shift puts the shadow) it is visible,
    // strongest next to the window and fading outwards.
    const int midY = picture.height / 2;
    // At mid-height column 125 sits right next to the window and column 131 is the outer edge, so
    // alpha must fall outwards.
    EXPECT_GT(AlphaOf(picture.At(left + w, midY)), AlphaOf(picture.At(picture.width - 1, midY)));
    EXPECT_GT(AlphaOf(picture.At(left + w + 1, midY)), 0);
    EXPECT_GT(AlphaOf(picture.At(picture.width / 2, top + h + 1)), 0);
    // No pixel may be darker than the look's darkness, here 160.
    for (uint32_t pixel : picture.pixels) ASSERT_LE(AlphaOf(pixel), look.darkness);
}

TEST(ShadowPicture, ColourIsReadAsColorrefAndPremultiplied) {
    // "#26003B76" as a COLORREF: red 0x76, green 0x3B, blue 0x00 (a brown, not a blue).
    EXPECT_EQ(ShadowPixel(0x26003B76, 255), 0xFF763B00u);
    // At alpha 128 each channel is multiplied by 128 and divided by 255 with integer division, and
    // the zero channel stays zero.
    EXPECT_EQ(ShadowPixel(0x26003B76, 128), (128u << 24) | (0x76u * 128 / 255) << 16 | (0x3Bu * 128 / 255) << 8);
    // Zero alpha gives a zero pixel whatever the colour.
    EXPECT_EQ(ShadowPixel(0x00FFFFFF, 0), 0u);
    ShadowLook look = SkinLook(200);
    look.colour = 0x26003B76;
    const ShadowPicture picture = MakeShadow(WholeRows(60, 40), 60, 40, look);
    // The picture is 72 wide and the window spans x 5 to 64, so x 66 lies in the shadow to its
    // right.
    const uint32_t pixel = picture.At(picture.width - 6, picture.height / 2);
    ASSERT_GT(AlphaOf(pixel), 0);
    EXPECT_GT((pixel >> 16) & 0xFF, pixel & 0xFF) << "more red than blue";
}

TEST(ShadowPicture, FollowsTheOutlineOfRoundedCorners) {
    const int w = 60, h = 40;
    std::vector<RowSpan> rows = WholeRows(w, h);
    // Cut the corners as a rounded region would.
    for (int y = 0; y < 4; ++y) {
        // Row 0 keeps x 4 to 56 and row 3 keeps x 1 to 59, mirrored at the bottom, stepping in
        // like a rounded corner.
        rows[static_cast<size_t>(y)] = {4 - y, w - 4 + y};
        rows[static_cast<size_t>(h - 1 - y)] = {4 - y, w - 4 + y};
    }
    // Darkness 255 with no sharpness, reach or offset, so the picture is exactly the window's
    // size.
    const ShadowLook look{255, 0, 0, 0, 0, 0};  // hard shadow exactly under the window
    const ShadowPicture picture = MakeShadow(rows, w, h, look);
    ASSERT_EQ(picture.width, w);
    // With no offset the window covers its own shadow: all of it is cut out, the corners
    // outside the outline stay clear too.
    for (uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, 0u);
}

TEST(ShadowPicture, DegenerateInputsGiveAnEmptyPicture) {
    EXPECT_EQ(MakeShadow({}, 0, 0, SkinLook(20)).pixels.size(), 0u);
    ShadowLook shrinking = SkinLook(20);
    // A negative reach larger than the window's half-size leaves nothing, giving a width of 0.
    shrinking.size = -20;
    EXPECT_EQ(MakeShadow(WholeRows(30, 30), 30, 30, shrinking).width, 0);
    // A window without outline rows (an empty region) casts no shadow at all.
    const std::vector<RowSpan> none(20, RowSpan{20, 0});
    const ShadowPicture empty = MakeShadow(none, 20, 20, SkinLook(200));
    EXPECT_TRUE(std::all_of(empty.pixels.begin(), empty.pixels.end(), [](uint32_t p) { return p == 0; }));
    // Every size and sharpness the setters accept stays within the picture.
    for (int size = -5; size <= 20; size += 5) {
        for (int sharpness = 0; sharpness <= 20; sharpness += 4) {
            // Fields run darkness, sharpness, size, xOffset, yOffset, colour; offsets of +20 and
            // -20 push the shadow far to one side, yet the pixel count must still equal width
            // times height.
            const ShadowLook look{150, static_cast<uint8_t>(sharpness), static_cast<int8_t>(size), 20, -20, 0};
            const ShadowPicture picture = MakeShadow(WholeRows(50, 30), 50, 30, look);
            EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
        }
    }
}

// Lengths scale by dpi/96 while darkness and colour stay put: at 144 DPI sharpness 10 becomes 15,
// size 6 becomes 9, and offsets 3 and -3 become 4.5 and -4.5, rounded away from zero to 5 and -5.
TEST(ShadowPicture, GrowsWithTheWindowsDpi) {
    const ShadowLook skin{150, 10, 6, 3, -3, 0x00FF00};
    const struct {
        uint32_t dpi;
        ShadowLook scaled;
    } cases[] = {
        {96, {150, 10, 6, 3, -3, 0x00FF00}},
        {144, {150, 15, 9, 5, -5, 0x00FF00}},   // odd offsets round away from zero
        {192, {150, 20, 12, 6, -6, 0x00FF00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const ShadowLook scaled = ScaleShadowLook(skin, c.dpi);
        EXPECT_EQ(scaled.sharpness, c.scaled.sharpness);
        EXPECT_EQ(scaled.size, c.scaled.size);
        EXPECT_EQ(scaled.xOffset, c.scaled.xOffset);
        EXPECT_EQ(scaled.yOffset, c.scaled.yOffset);
        EXPECT_EQ(scaled.darkness, skin.darkness);
        EXPECT_EQ(scaled.colour, skin.colour);
        // The picture a 600 x 400 window casts is the scaled window plus the scaled reach.
        const int32_t width = static_cast<int32_t>(600 * c.dpi / 96);
        const ShadowPicture picture = MakeShadow(WholeRows(width, 40), width, 40, scaled);
        EXPECT_EQ(picture.width, width + 2 * scaled.size);
    }
    // The largest look the setters take, at the largest DPI, stays in range instead of wrapping.
    const ShadowLook largest = ScaleShadowLook({255, 20, 20, -20, 20, 0}, 960);
    EXPECT_EQ(largest.size, 127);
    EXPECT_EQ(largest.xOffset, -128);
    EXPECT_EQ(largest.sharpness, 200);
}

// One accessibility case: the facts, the expected role and the expected default action.
struct RoleCase {
    const char* what;
    ControlFacts facts;
    AccessibleRole role;
    const wchar_t* action;
};

// Starts from default facts and lets a captureless lambda, passed as a function pointer, switch on
// what a case needs.
ControlFacts Facts(void (*adjust)(ControlFacts&)) {
    ControlFacts facts;
    adjust(facts);
    return facts;
}

// Check boxes also set isButton and isOption, so the check-box flag must outrank both; an option
// outside a group acts as a check box, a checked box's action is Uncheck, and a control with no
// facts at all is whitespace.
TEST(AccessibleTraits, RolesAndActionsByClass) {
    const RoleCase cases[] = {
        {"button", Facts([](ControlFacts& f) { f.isButton = true; }), AccessibleRole::PushButton, L"Press"},
        {"check box unchecked", Facts([](ControlFacts& f) { f.isButton = f.isOption = f.isCheckBox = true; }),
         AccessibleRole::CheckButton, L"Check"},
        {"check box checked",
         Facts([](ControlFacts& f) { f.isButton = f.isOption = f.isCheckBox = f.selected = true; }),
         AccessibleRole::CheckButton, L"Uncheck"},
        {"option in a group", Facts([](ControlFacts& f) { f.isButton = f.isOption = f.inOptionGroup = true; }),
         AccessibleRole::RadioButton, L"Check"},
        {"option alone toggles", Facts([](ControlFacts& f) { f.isButton = f.isOption = true; }),
         AccessibleRole::CheckButton, L"Check"},
        {"progress", Facts([](ControlFacts& f) { f.isProgress = true; }), AccessibleRole::ProgressBar, L""},
        {"edit", Facts([](ControlFacts& f) { f.isEdit = true; }), AccessibleRole::EditableText, L""},
        {"label", Facts([](ControlFacts& f) { f.isLabel = true; }), AccessibleRole::StaticText, L""},
        {"tab layout", Facts([](ControlFacts& f) { f.isTabLayout = f.isContainer = true; }),
         AccessibleRole::PageTabList, L""},
        {"page of a tab layout", Facts([](ControlFacts& f) { f.isContainer = f.isTabPage = true; }),
         AccessibleRole::PropertyPage, L""},
        {"other container", Facts([](ControlFacts& f) { f.isContainer = true; }), AccessibleRole::Grouping, L""},
        {"picture", Facts([](ControlFacts& f) { f.hasPicture = true; }), AccessibleRole::Graphic, L""},
        {"empty control", Facts([](ControlFacts&) {}), AccessibleRole::Whitespace, L""},
    };
    for (const RoleCase& c : cases) {
        EXPECT_EQ(RoleOf(c.facts), c.role) << c.what;
        EXPECT_EQ(DefaultActionOf(c.facts), c.action) << c.what;
    }
}

// Focusable needs a tab stop and an enabled control, and focused is added on top; disabling leaves
// only unavailable.
TEST(AccessibleTraits, StatesAndNames) {
    using namespace AccessibleState;
    ControlFacts button;
    button.isButton = true;
    button.tabStop = true;
    EXPECT_EQ(StateOf(button), kFocusable);
    button.focused = true;
    EXPECT_EQ(StateOf(button), kFocusable | kFocused);
    button.enabled = false;
    button.focused = false;
    EXPECT_EQ(StateOf(button), kUnavailable) << "a disabled control is not focusable";
    ControlFacts option;
    option.isOption = option.selected = true;
    EXPECT_EQ(StateOf(option) & kChecked, kChecked);
    ControlFacts hidden;
    hidden.visible = false;
    EXPECT_EQ(StateOf(hidden) & kInvisible, kInvisible);

    const ControlFacts plain;
    // The name is taken from the text first, then the tooltip, then the control's name.
    EXPECT_EQ(AccessibleNameOf(plain, L"是", L"tip", L"okBtn"), L"是");
    EXPECT_EQ(AccessibleNameOf(plain, L"", L"关闭", L"closebtn"), L"关闭");
    EXPECT_EQ(AccessibleNameOf(plain, L"", L"", L"closebtn"), L"closebtn");
    ControlFacts password;
    password.isEdit = password.isPassword = true;
    // For a password edit the typed text is skipped, and with an empty tooltip the control's name
    // is used.
    EXPECT_EQ(AccessibleNameOf(password, L"secret", L"", L"passwordEdit"), L"passwordEdit")
        << "what was typed never becomes the name";
    EXPECT_EQ(StateOf(password) & kProtected, kProtected);
    EXPECT_EQ(StateOf(password) & kReadOnly, 0u) << "an edit box takes input";
    ControlFacts readOnlyEdit;
    readOnlyEdit.isEdit = readOnlyEdit.readOnly = true;
    EXPECT_EQ(StateOf(readOnlyEdit) & kReadOnly, kReadOnly);
}

}  // namespace
}  // namespace SkinUI
