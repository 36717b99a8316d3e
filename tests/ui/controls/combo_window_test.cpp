// The combo box in a real window, driven by real input: its list opens in a popup window
// of its own, and the keys steer it while the skinned window keeps the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/markup_window.h"
#include "tests/ui/real_input.h"
#include "ui/controls/button.h"
#include "ui/controls/combo.h"
#include "ui/controls/list_label_element.h"

namespace {

using namespace SkinUI;
using SkinTest::SendClick;
using SkinTest::SendKeys;
using SkinTest::SendVirtualKeys;

constexpr wchar_t kItemSelect[] = L"itemselect";

constexpr wchar_t kCombo[] = LR"(<Window size="400,300">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30">
      <Combo name="language" width="200" tooltip="语言" bkcolor="#FFEEEEEE" itemheight="24">
        <ListLabelElement name="en" text="English"/>
        <ListLabelElement name="zh" text="简体中文"/>
        <ListLabelElement name="de" text="Deutsch"/>
        <ListLabelElement name="es" text="Español"/>
        <ListLabelElement name="pt" text="Português"/>
        <ListLabelElement name="pl" text="Polski"/>
      </Combo>
      <Button name="ok" text="确定" width="100"/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

class ComboWindowTest : public SkinTest::MarkupWindowTest {
protected:
    void SetUp() override {
        MarkupWindowTest::SetUp();
        activate_ = true;
        ASSERT_NE(Show(kCombo, 400, 300), nullptr);
        combo_ = Find<CComboUI>(L"language");
        ASSERT_NE(combo_, nullptr);
    }

    // The list's own window, while one is shown.
    static HWND DropListWindow() {
        HWND list = ::FindWindowW(L"SkinUIComboDropList", nullptr);
        return list != nullptr && ::IsWindowVisible(list) ? list : nullptr;
    }

    bool WaitUntilDropped(bool dropped) {
        return window_->PumpUntil([&] { return combo_->IsDropped() == dropped; }, 20000);
    }

    // The last "itemselect".
    const SkinTest::TestWindow::Received* LastSelection() const {
        for (auto at = window_->notifications.rbegin(); at != window_->notifications.rend(); ++at) {
            if (at->type == kItemSelect) return &*at;
        }
        return nullptr;
    }

    // Every notification of the combo box, for a failure's message.
    std::string Heard() const {
        std::string text;
        for (const auto& n : window_->notifications) {
            if (n.sender == combo_) text += std::string(n.type.begin(), n.type.end()) + " ";
        }
        return text;
    }

    // The index each "itemselect" carried, in order.
    std::string Selections() const {
        std::string text;
        for (const auto& n : window_->notifications) {
            if (n.type == kItemSelect) text += std::to_string(static_cast<int>(n.wParam)) + " ";
        }
        return text;
    }

    CComboUI* combo_ = nullptr;
};

TEST_F(ComboWindowTest, AClickOnTheFaceOpensTheListAndAClickOnARowPicksIt) {
    ASSERT_TRUE(SendClick(Centre(L"language")));
    ASSERT_TRUE(WaitFor(L"dropdown"));
    ASSERT_TRUE(WaitUntilDropped(true));
    HWND list = DropListWindow();
    ASSERT_NE(list, nullptr);
    // The list hangs under the face, and each item sits where its row is on the screen.
    RECT listRect{};
    ::GetWindowRect(list, &listRect);
    const RECT face = combo_->GetPos();
    EXPECT_EQ(listRect.top, window_->ScreenPoint({face.left, face.bottom, face.left, face.bottom}).y);
    const POINT deutsch = Centre(L"de");
    EXPECT_TRUE(::PtInRect(&listRect, deutsch));
    EXPECT_EQ(::WindowFromPoint(deutsch), list);
    EXPECT_EQ(::GetForegroundWindow(), window_->Handle()) << "the list never takes the activation";

    ASSERT_TRUE(SkinTest::XdotoolClick(deutsch));
    ASSERT_TRUE(WaitFor(kItemSelect)) << Heard() << " dropped " << combo_->IsDropped();
    EXPECT_EQ(Selections(), "2 ");
    ASSERT_NE(LastSelection(), nullptr);
    EXPECT_EQ(static_cast<int>(LastSelection()->lParam), -1) << "the old selection";
    EXPECT_EQ(combo_->GetCurSel(), 2);
    EXPECT_EQ(combo_->GetText(), L"Deutsch");
    EXPECT_FALSE(combo_->IsDropped());
    EXPECT_EQ(DropListWindow(), nullptr);
}

// At 150 % the list is as wide as the scaled face, its rows 24 x 1.5 high inside a
// 1.5 -> 2 pixel border, and a real click on a scaled row picks that row.
TEST_F(ComboWindowTest, TheListScalesWithTheWindowsDpi) {
    window_->Manager().SetDpi(144);
    ::SetWindowPos(window_->Handle(), nullptr, 0, 0, 600, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(window_->PumpUntil([&] { return combo_->GetPos().right == 300; }, 20000));
    ASSERT_TRUE(SendClick(Centre(L"language")));
    ASSERT_TRUE(WaitUntilDropped(true));
    HWND list = DropListWindow();
    ASSERT_NE(list, nullptr);
    RECT listRect{};
    ::GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.right - listRect.left, 300);
    EXPECT_EQ(listRect.bottom - listRect.top, 6 * 36 + 2 * 2);
    const RECT row = Find<CControlUI>(L"es")->GetPos();
    EXPECT_EQ(row.bottom - row.top, 36);
    ASSERT_TRUE(SkinTest::XdotoolClick(Centre(L"es")));
    ASSERT_TRUE(WaitFor(kItemSelect)) << Heard();
    EXPECT_EQ(combo_->GetText(), L"Español");
}

TEST_F(ComboWindowTest, ArrowsAndLettersOnTheClosedComboChangeTheSelection) {
    combo_->SetFocus();
    const struct {
        std::initializer_list<WORD> keys;
        const wchar_t* letters;
        int expected;
    } steps[] = {
        {{VK_DOWN}, nullptr, 0},  // nothing selected yet: the first item
        {{VK_DOWN}, nullptr, 1},
        {{VK_END}, nullptr, 5},
        {{VK_UP}, nullptr, 4},
        {{VK_HOME}, nullptr, 0},
        {{}, L"d", 2},
        {{VK_HOME}, nullptr, 0},  // a move ends the word typed so far
        {{}, L"p", 4},
        {{}, L"p", 5},            // the same letter again: the next item it begins
    };
    size_t selections = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(step.letters != nullptr ? SendKeys(step.letters) : SendVirtualKeys(step.keys));
        ASSERT_TRUE(WaitFor(kItemSelect, ++selections)) << "step to " << step.expected << "; heard " << Heard();
        EXPECT_EQ(combo_->GetCurSel(), step.expected);
    }
    EXPECT_FALSE(combo_->IsDropped());
    // Up on the first item goes nowhere and tells nothing; the click after it proves the
    // key was handled before.
    ASSERT_TRUE(SendVirtualKeys({VK_HOME, VK_UP}));
    ASSERT_TRUE(WaitFor(kItemSelect, ++selections));
    ASSERT_TRUE(SendClick(Centre(L"ok")));
    ASSERT_TRUE(WaitFor(Notify::kClick));
    EXPECT_EQ(combo_->GetCurSel(), 0);
    EXPECT_EQ(Selections(), "0 1 5 4 0 2 0 4 5 0 ");
}

TEST_F(ComboWindowTest, KeysSteerTheOpenListEnterTakesAndEscapeLeavesTheSelection) {
    combo_->SelectItem(1, false);
    combo_->SetFocus();
    // The pointer away from where the list opens: a row under it would take the highlight.
    ASSERT_TRUE(SkinTest::SendMove(Centre(L"ok")));
    ASSERT_TRUE(SendVirtualKeys({VK_F4}));
    ASSERT_TRUE(WaitUntilDropped(true));
    EXPECT_EQ(combo_->GetHotItem(), 1) << "the list opens on the selected item";
    ASSERT_TRUE(SendVirtualKeys({VK_DOWN, VK_DOWN}));
    ASSERT_TRUE(window_->PumpUntil([&] { return combo_->GetHotItem() == 3; }, 20000));
    EXPECT_EQ(combo_->GetCurSel(), 1) << "moving in the open list selects nothing yet";
    ASSERT_TRUE(SendVirtualKeys({VK_ESCAPE}));
    ASSERT_TRUE(WaitUntilDropped(false));
    EXPECT_EQ(combo_->GetCurSel(), 1);
    EXPECT_EQ(DropListWindow(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(window_->Handle())) << "Escape was the list's, not the window's";

    ASSERT_TRUE(SendVirtualKeys({VK_F4}));
    ASSERT_TRUE(WaitUntilDropped(true));
    ASSERT_TRUE(SendKeys(L"e"));  // typed letters move the highlight in an open list
    ASSERT_TRUE(window_->PumpUntil([&] { return combo_->GetHotItem() == 3; }, 20000));
    ASSERT_TRUE(SendKeys(L"\r"));
    ASSERT_TRUE(WaitFor(kItemSelect));
    EXPECT_FALSE(combo_->IsDropped());
    EXPECT_EQ(combo_->GetCurSel(), 3);
    EXPECT_EQ(combo_->GetText(), L"Español");
    EXPECT_EQ(Selections(), "3 ");
}

TEST_F(ComboWindowTest, AClickElsewhereClosesTheListAndStillReachesItsTarget) {
    ASSERT_TRUE(combo_->Activate());
    ASSERT_TRUE(combo_->IsDropped());
    ASSERT_NE(DropListWindow(), nullptr);
    ASSERT_TRUE(SendClick(Centre(L"ok")));
    ASSERT_TRUE(WaitFor(Notify::kClick));
    EXPECT_FALSE(combo_->IsDropped());
    EXPECT_EQ(DropListWindow(), nullptr);
    EXPECT_EQ(combo_->GetCurSel(), -1);
    EXPECT_EQ(Selections(), "");
    // Activating the face again opens, and once more closes.
    ASSERT_TRUE(combo_->Activate());
    EXPECT_TRUE(combo_->IsDropped());
    ASSERT_TRUE(combo_->Activate());
    EXPECT_FALSE(combo_->IsDropped());
}

TEST_F(ComboWindowTest, TheSelectionStaysWithItsItemWhenItemsComeAndGo) {
    ASSERT_TRUE(combo_->SelectItem(2, false));
    ASSERT_TRUE(combo_->RemoveAt(0));
    EXPECT_EQ(combo_->GetCurSel(), 1);
    EXPECT_EQ(combo_->GetText(), L"Deutsch");
    auto* added = new CListLabelElementUI;
    added->SetText(L"Bahasa Indonesia");
    ASSERT_TRUE(combo_->AddAt(added, 0));
    EXPECT_EQ(combo_->GetCurSel(), 2);
    ASSERT_TRUE(combo_->MoveItem(combo_->GetItemAt(2), 4));
    EXPECT_EQ(combo_->GetCurSel(), 4);
    EXPECT_EQ(combo_->GetText(), L"Deutsch");
    // An item picks itself in its combo, as a click on its row does.
    EXPECT_TRUE(added->Activate());
    EXPECT_EQ(combo_->GetCurSel(), 0);
    EXPECT_TRUE(added->IsSelected());
    ASSERT_TRUE(combo_->Remove(added));
    EXPECT_EQ(combo_->GetCurSel(), -1) << "the selected item went";
    EXPECT_EQ(combo_->GetText(), L"");
    EXPECT_FALSE(combo_->SelectItem(5)) << "outside the list";
    EXPECT_EQ(Selections(), "0 ");
}

}  // namespace
