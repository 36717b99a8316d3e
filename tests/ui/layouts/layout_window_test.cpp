// Layout files built with the real container classes, laid out and painted in a real
// window: the positions are the ones the box arithmetic gives.
#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <string>

#include "tests/ui/markup_window.h"
#include "ui/core/gdi_handles.h"
#include "ui/layouts/tab_layout.h"

namespace {

using namespace SkinUI;

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

struct Placement {
    const wchar_t* name;
    RECT expected;
};

class LayoutWindowTest : public SkinTest::MarkupWindowTest {
protected:
    void ExpectPlacements(std::initializer_list<Placement> placements) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(std::string(p.name, p.name + wcslen(p.name)));
            EXPECT_EQ(Pos(p.name), Describe(p.expected));
        }
    }
    std::string Pos(const std::wstring& name) {
        CControlUI* control = window_->Manager().FindControlByName(name);
        return control != nullptr ? Describe(control->GetPos()) : "missing";
    }
    bool Visible(const std::wstring& name) {
        CControlUI* control = window_->Manager().FindControlByName(name);
        return control != nullptr && control->IsVisible();
    }
    int LineHeight() {
        HDC dc = window_->Manager().GetPaintDC();
        ScopedSelect font(dc, window_->Manager().GetFont(-1));
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        return metrics.tmHeight;
    }
};

constexpr wchar_t kPageLayout[] = LR"(<Window size="300,180">
  <HorizontalLayout name="root">
    <VerticalLayout name="column" width="100">
      <Control name="top" height="30"/>
      <Control name="line" height="1"/>
      <Control name="first"/>
      <Control name="last"/>
    </VerticalLayout>
    <VerticalLayout name="padded" inset="10,10,10,10" childpadding="5" childalign="center">
      <Control name="fixed" width="40" height="20"/>
      <Label name="text" text="安装"/>
      <Control name="rest"/>
      <Control name="floating" float="0.5,0.5,0.5,0.5" pos="-10,-5,10,5"/>
    </VerticalLayout>
    <TabLayout name="tabs" width="60">
      <Control name="page0"/>
      <Control name="page1"/>
    </TabLayout>
  </HorizontalLayout>
</Window>)";

TEST_F(LayoutWindowTest, MarkupLaysOutToThePixelsTheArithmeticGives) {
    ASSERT_NE(Show(kPageLayout, 300, 180), nullptr);
    const int text = LineHeight() + 8;  // a single-line label takes its text height
    ExpectPlacements({
        {L"root", {0, 0, 300, 180}},
        // Horizontal: fixed widths 100 and 60 kept, the box between them stretches.
        {L"column", {0, 0, 100, 180}},
        {L"padded", {100, 0, 240, 180}},
        {L"tabs", {240, 0, 300, 180}},
        // 180 high with 30, 1 and two stretchable children: 74, then the remainder 75.
        {L"top", {0, 0, 100, 30}},
        {L"line", {0, 30, 100, 31}},
        {L"first", {0, 31, 100, 105}},
        {L"last", {0, 105, 100, 180}},
        // Inset 10, childpadding 5, centred: (110 + 230) / 2 - 40 / 2.
        {L"fixed", {150, 10, 190, 30}},
        {L"text", {110, 35, 230, 35 + text}},
        {L"rest", {110, 40 + text, 230, 170}},
        // Half the parent's size plus the fixed offset.
        {L"floating", {160, 85, 180, 95}},
        {L"page0", {240, 0, 300, 180}},
    });
    EXPECT_TRUE(Visible(L"page0"));
    EXPECT_FALSE(Visible(L"page1"));
}

// The same markup on a 150 % screen: every length of the markup (sizes, insets, child
// padding, floating offsets, the label's font) is scaled by 1.5, halves away from zero.
TEST_F(LayoutWindowTest, MarkupLaysOutInScaledPixelsAt150Percent) {
    ASSERT_NE(Show(kPageLayout, 300, 180), nullptr);
    window_->Manager().SetDpi(144);
    ::SetWindowPos(window_->Handle(), nullptr, 0, 0, 450, 270, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(window_->PumpUntil([&] { return Pos(L"root") == Describe({0, 0, 450, 270}); }));
    const int text = LineHeight() + 12;  // the font is made for 144 DPI; 8 becomes 12
    ExpectPlacements({
        {L"column", {0, 0, 150, 270}},
        {L"padded", {150, 0, 360, 270}},
        {L"tabs", {360, 0, 450, 270}},
        // 45 and 1.5 -> 2, then the two stretchable ones share 223.
        {L"top", {0, 0, 150, 45}},
        {L"line", {0, 45, 150, 47}},
        {L"first", {0, 47, 150, 158}},
        {L"last", {0, 158, 150, 270}},
        // Inset 15, childpadding 7.5 -> 8, 60 wide centred in 165..345.
        {L"fixed", {225, 15, 285, 45}},
        {L"text", {165, 53, 345, 53 + text}},
        {L"rest", {165, 61 + text, 345, 255}},
        // Half of 210 x 270 plus the offsets -15 and -7.5 -> -8; the size is the distance
        // between the scaled edges (30 x 16), not the scaled size.
        {L"floating", {240, 127, 270, 143}},
        {L"page0", {360, 0, 450, 270}},
    });
    EXPECT_GT(LineHeight(), 0);
}

TEST_F(LayoutWindowTest, TabSelectionShowsOnePageAndTellsTheWindow) {
    ASSERT_NE(Show(kPageLayout, 300, 180), nullptr);
    auto* tabs = Find<CTabLayoutUI>(L"tabs");
    ASSERT_NE(tabs, nullptr);
    const size_t before = window_->Count(Notify::kTabSelect);
    EXPECT_TRUE(tabs->SelectItem(0));  // already current: nothing to tell
    EXPECT_EQ(window_->Count(Notify::kTabSelect), before);
    EXPECT_FALSE(tabs->SelectItem(2));
    EXPECT_FALSE(tabs->SelectItem(-1));

    EXPECT_TRUE(tabs->SelectItem(1));
    ASSERT_EQ(window_->Count(Notify::kTabSelect), before + 1);
    const auto& told = window_->notifications.back();
    EXPECT_EQ(told.type, Notify::kTabSelect);
    EXPECT_EQ(told.wParam, 1u);
    EXPECT_EQ(told.lParam, 0);
    EXPECT_TRUE(Visible(L"page1"));
    EXPECT_FALSE(Visible(L"page0"));
    ASSERT_TRUE(window_->PumpUntil([&] { return Pos(L"page1") == "(240,0,300,180)"; }, 20000));

    // Removing the current page shows the first one again.
    EXPECT_TRUE(tabs->RemoveAt(1));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Visible(L"page0"));
}

TEST_F(LayoutWindowTest, SelectedIdInMarkupSelectsDuringTheBuild) {
    ASSERT_NE(Show(LR"(<Window><TabLayout name="tabs" selectedid="1">
        <Control name="page0"/><Control name="page1"/><Control name="page2"/></TabLayout></Window>)", 100, 100),
              nullptr);
    EXPECT_EQ(window_->Count(Notify::kTabSelect), 1u);
    EXPECT_TRUE(Visible(L"page1"));
    EXPECT_FALSE(Visible(L"page0"));
    EXPECT_FALSE(Visible(L"page2"));
    EXPECT_EQ(Pos(L"page1"), "(0,0,100,100)");
}

TEST_F(LayoutWindowTest, HitTestingFollowsMouseChildAndTheInset) {
    ASSERT_NE(Show(LR"(<Window><HorizontalLayout name="root">
        <VerticalLayout name="open" inset="10,10,10,10"><Control name="inner"/></VerticalLayout>
        <VerticalLayout name="closed" mousechild="false"><Control name="hidden"/></VerticalLayout>
      </HorizontalLayout></Window>)", 200, 100), nullptr);
    CWindowManagerUI& manager = window_->Manager();
    EXPECT_EQ(manager.FindControlAt({50, 50}), manager.FindControlByName(L"inner"));
    EXPECT_EQ(manager.FindControlAt({5, 50}), manager.FindControlByName(L"open"));  // in the inset
    EXPECT_EQ(manager.FindControlAt({150, 50}), manager.FindControlByName(L"closed"));
}

TEST_F(LayoutWindowTest, ChildrenComeAndGoThroughTheContainerInterface) {
    ASSERT_NE(Show(LR"(<Window><VerticalLayout name="root">
        <Control name="a" height="10"/><Control name="b" height="20"/><Control name="c" height="30"/>
      </VerticalLayout></Window>)", 100, 100), nullptr);
    CWindowManagerUI& manager = window_->Manager();
    auto* root = static_cast<IContainerUI*>(manager.FindControlByName(L"root")->GetInterface(L"IContainer"));
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->Add(nullptr));
    CControlUI stray;
    EXPECT_FALSE(root->AddAt(&stray, 7));  // out of range: refused
    EXPECT_EQ(root->GetCount(), 3);
    EXPECT_FALSE(root->RemoveAt(3));

    // Moving "c" to the front relays out in the new order.
    EXPECT_TRUE(root->MoveItem(manager.FindControlByName(L"c"), 0));
    ASSERT_TRUE(window_->PumpUntil([&] { return Pos(L"a") == "(0,30,100,40)"; }, 20000)) << Pos(L"a");
    EXPECT_EQ(Pos(L"c"), "(0,0,100,30)");

    // Handed back: alive, detached from the window, and usable elsewhere.
    CControlUI* b = manager.FindControlByName(L"b");
    EXPECT_TRUE(root->Remove(b, true));
    EXPECT_EQ(b->GetManager(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(manager.FindControlByName(L"b"), nullptr);
    EXPECT_TRUE(root->AddAt(b, 0));
    EXPECT_EQ(b->GetManager(), &manager);
    EXPECT_EQ(b->GetParent(), manager.FindControlByName(L"root"));

    // Removed for good: deleted after the current message, not during it.
    bool deleted = false;
    b->destroyHandlers.push_back([&](CControlUI&) {
        deleted = true;
        return true;
    });
    EXPECT_TRUE(root->Remove(b));
    EXPECT_FALSE(deleted);
    ASSERT_TRUE(window_->PumpUntil([&] { return deleted; }, 20000));
    EXPECT_EQ(root->GetCount(), 2);
}

TEST_F(LayoutWindowTest, HostileValuesLayOutAndPaintWithoutHarm) {
    // Negative sizes, absurd paddings and insets, limits the wrong way round, a gap of two
    // billion, fractions far out: all of it builds, lays out and paints.
    ASSERT_NE(Show(LR"(<Window><VerticalLayout name="root" childpadding="2147483647" inset="-5,99999999,-99999999,3">
        <Control width="-40" height="-20" padding="2147483647,2147483647,-2147483647,-2147483647"/>
        <Control minheight="500000000" maxheight="10" minwidth="99999999" maxwidth="-1"/>
        <HorizontalLayout childpadding="-7" height="30" childvalign="bottom">
          <Control width="2147483647"/><Label text="x" width="2147483647" padding="9,9,9,9"/><Control/>
        </HorizontalLayout>
        <Control float="1e300,-1e300,nan,inf" pos="-2147483648,-2147483648,2147483647,2147483647"/>
        <TabLayout selectedid="-3" inset="1000,1000,1000,1000"><Control/></TabLayout>
        <Label text="long" multiline="true" textpadding="-99999,-99999,-99999,-99999"/>
      </VerticalLayout></Window>)", 200, 100), nullptr);
    window_->Manager().Invalidate();
    const auto pixels = PaintedPixels();
    EXPECT_EQ(pixels.size(), 200u * 100u);
}

}  // namespace
