// Where the keyboard focus starts and how Tab walks a window with a caption strip and
// pages: the page's own controls before the title buttons, the page's marked primary
// action first, and a focus the program gives on purpose is not overridden by the
// start focus that waited for the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/markup_window.h"
#include "ui/layouts/tab_layout.h"

namespace {

using namespace SkinUI;

// Shaped like the installer's main window: title buttons first in the markup.
constexpr wchar_t kPagedWindow[] = LR"(<Window size="300,200" caption="0,0,0,30">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <TabLayout name="titleTabs"><Control/><Button name="back" text="back"/></TabLayout>
      <Button name="close" width="30" text="x"/>
    </HorizontalLayout>
    <TabLayout name="pages">
      <VerticalLayout>
        <Button name="link" height="30" text="link"/>
        <Button name="primary" height="30" text="go" autofocus="true"/>
      </VerticalLayout>
      <VerticalLayout>
        <Button name="folder" height="30" text="folder"/>
        <Button name="install" height="30" text="install" autofocus="true"/>
      </VerticalLayout>
      <VerticalLayout>
        <Button name="plain" height="30" text="plain"/>
      </VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>)";

class FocusOrderTest : public SkinTest::MarkupWindowTest {
protected:
    void SetUp() override {
        MarkupWindowTest::SetUp();
        activate_ = true;
        ASSERT_NE(Show(kPagedWindow, 300, 200), nullptr);
    }

    std::wstring Focused() {
        CControlUI* focused = window_->Manager().GetFocus();
        return focused != nullptr ? focused->GetName() : L"(none)";
    }
    bool FocusSettlesOn(const std::wstring& name) {
        return window_->PumpUntil([&] { return Focused() == name && !window_->Manager().IsLayoutPending(); }, 20000);
    }
    std::vector<std::wstring> TabOrder() {
        std::vector<std::wstring> names;
        for (CControlUI* control : window_->Manager().GetTabOrder()) names.push_back(control->GetName());
        return names;
    }
    void SelectPages(int page, int titlePage) {
        Find<CTabLayoutUI>(L"titleTabs")->SelectItem(titlePage);
        Find<CTabLayoutUI>(L"pages")->SelectItem(page);
    }
    void PressTab() {
        ::PostMessageW(window_->Handle(), WM_KEYDOWN, VK_TAB, 0);
        window_->PumpFor(50);
    }
};

TEST_F(FocusOrderTest, TheWindowStartsOnThePagesPrimaryActionAndTabLeavesTheTitleButtonsLast) {
    EXPECT_TRUE(FocusSettlesOn(L"primary")) << "focused: " << std::string(Focused().begin(), Focused().end());
    EXPECT_EQ(TabOrder(), (std::vector<std::wstring>{L"link", L"primary", L"close"}));
    PressTab();
    EXPECT_EQ(Focused(), L"close");
    PressTab();
    EXPECT_EQ(Focused(), L"link");
}

TEST_F(FocusOrderTest, EachPageStartsOnItsMarkedControlOrItsFirst) {
    struct Case {
        int page;
        int titlePage;
        const wchar_t* start;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        {1, 1, L"install", {L"folder", L"install", L"back", L"close"}},
        {2, 0, L"plain", {L"plain", L"close"}},
        {0, 0, L"primary", {L"link", L"primary", L"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SelectPages(c.page, c.titlePage);
        EXPECT_TRUE(FocusSettlesOn(c.start));
        EXPECT_EQ(TabOrder(), c.order);
    }
}

TEST_F(FocusOrderTest, AFocusGivenAfterThePageChangeIsKeptOnceTheLayoutIsDone) {
    ASSERT_TRUE(FocusSettlesOn(L"primary"));
    SelectPages(1, 1);
    window_->Manager().SetFocus(Find<CControlUI>(L"folder"));
    ASSERT_TRUE(window_->PumpUntil([&] { return !window_->Manager().IsLayoutPending(); }, 20000));
    window_->PumpFor(100);  // the paint that would have made the deferred move
    EXPECT_EQ(Focused(), L"folder");
}

}  // namespace
