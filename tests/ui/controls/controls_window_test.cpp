// The standard controls in a real window, driven by real input.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/markup_window.h"
#include "tests/ui/real_input.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"

namespace {

using namespace SkinUI;
using SkinTest::SendClick;
using SkinTest::SendKeys;

// A row of 100-pixel-wide controls 30 pixels high, a 520-pixel progress bar at value 50, an edit
// and a spacer filling the rest. fast and slow share the group speed, and off is disabled.
constexpr wchar_t kControls[] = LR"(<Window size="600,240">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30">
      <Button name="ok" text="确定" width="100"/>
      <CheckBox name="agree" text="同意" width="100"/>
      <Option name="fast" group="speed" text="快" width="100"/>
      <Option name="slow" group="speed" text="慢" width="100"/>
      <Button name="off" text="off" width="100" enabled="false"/>
    </HorizontalLayout>
    <Progress name="bar" width="520" height="12" bkcolor="#FF00FF00" foreimage="fill.png" value="50"/>
    <Edit name="folder" height="30" text="C:\Vantorel"/>
    <Control/>
  </VerticalLayout>
</Window>)";

class ControlsWindowTest : public SkinTest::MarkupWindowTest {
protected:
    void SetUp() override {
        MarkupWindowTest::SetUp();
        activate_ = true;
        // Builds and shows the window from kControls at 600 x 240; a null result ends the test at
        // once.
        ASSERT_NE(Show(kControls, 600, 240), nullptr);
    }

    // The notifications from one control, in order, as "type type ...".
    std::string From(const std::wstring& name) {
        // Mouse-enter, mouse-leave and focus notifications are left out, so the strings hold only
        // the notifications the tests compare, such as click, selectchanged, textchanged and
        // return.
        CControlUI* sender = window_->Manager().FindControlByName(name);
        std::string text;
        for (const auto& n : window_->notifications) {
            if (n.sender == sender && n.type != Notify::kMouseEnter && n.type != Notify::kMouseLeave &&
                n.type != Notify::kSetFocus && n.type != Notify::kKillFocus) {
                text += std::string(n.type.begin(), n.type.end()) + " ";
            }
        }
        return text;
    }

    // Through the system's input queue, or (xdotool) all the way from the X server.
    enum class Via { SendInput, Xdotool };
    // Waits until the window's total click count reaches clicksBefore + 1, so callers pass the
    // number of clicks already seen.
    void Click(const std::wstring& name, size_t clicksBefore, Via via = Via::SendInput) {
        ASSERT_TRUE(via == Via::Xdotool ? SkinTest::XdotoolClick(Centre(name)) : SendClick(Centre(name)));
        ASSERT_TRUE(WaitFor(Notify::kClick, clicksBefore + 1)) << "no click from a real click";
    }
};

TEST_F(ControlsWindowTest, RealClickOnAButtonGivesClick) {
    Click(L"ok", 0);
    EXPECT_EQ(window_->notifications.back().sender, window_->Manager().FindControlByName(L"ok"));
    EXPECT_EQ(From(L"ok"), "click ");
    // The button let go of its pushed state.
    EXPECT_EQ(Find<CButtonUI>(L"ok")->GetState() & (ButtonState::kPushed | ButtonState::kCaptured), 0u);
}

TEST_F(ControlsWindowTest, XdotoolClickThroughTheXServerGivesClick) {
    Click(L"ok", 0, Via::Xdotool);
    EXPECT_EQ(From(L"ok"), "click ");
}

TEST_F(ControlsWindowTest, PointerEnteringAndLeavingAButtonMakesItHot) {
    auto* ok = Find<CButtonUI>(L"ok");
    const POINT empty = window_->ScreenPoint({500, 200, 560, 230});  // the spacer below
    // Starting from the empty spacer, the next move over ok is an entry from outside every
    // control.
    ASSERT_TRUE(SkinTest::SendMove(empty));
    ASSERT_TRUE(SkinTest::SendMove(Centre(L"ok")));
    ASSERT_TRUE(WaitFor(Notify::kMouseEnter));
    EXPECT_EQ(window_->notifications.back().sender, ok);
    EXPECT_NE(ok->GetState() & ButtonState::kHot, 0u);
    ASSERT_TRUE(SkinTest::SendMove(empty));
    ASSERT_TRUE(WaitFor(Notify::kMouseLeave));
    EXPECT_EQ(window_->notifications.back().sender, ok);
    EXPECT_EQ(ok->GetState() & ButtonState::kHot, 0u);
}

TEST_F(ControlsWindowTest, DisabledButtonStaysSilent) {
    ASSERT_TRUE(SendClick(Centre(L"off")));
    Click(L"ok", 0);  // a later click that does arrive proves the first was delivered
    EXPECT_EQ(From(L"off"), "");
    // Activate on a disabled button also refuses and returns false.
    EXPECT_FALSE(Find<CButtonUI>(L"off")->Activate());
}

TEST_F(ControlsWindowTest, CheckBoxTogglesWithClickThenSelectChanged) {
    auto* box = Find<CCheckBoxUI>(L"agree");
    ASSERT_NE(box, nullptr);
    Click(L"agree", 0, Via::Xdotool);
    EXPECT_TRUE(box->IsSelected());
    Click(L"agree", 1);
    EXPECT_FALSE(box->IsSelected());
    // Each toggle gives a click followed by a selectchanged.
    EXPECT_EQ(From(L"agree"), "click selectchanged click selectchanged ");
}

TEST_F(ControlsWindowTest, OptionsOfOneGroupSelectOneAnother) {
    auto* fast = Find<COptionUI>(L"fast");
    auto* slow = Find<COptionUI>(L"slow");
    Click(L"fast", 0, Via::Xdotool);
    EXPECT_TRUE(fast->IsSelected());
    Click(L"slow", 1);
    EXPECT_TRUE(slow->IsSelected());
    EXPECT_FALSE(fast->IsSelected());
    // Only the newly selected option tells; the one deselected by the group stays quiet.
    EXPECT_EQ(From(L"fast"), "click selectchanged ");
    EXPECT_EQ(From(L"slow"), "click selectchanged ");
    // Clicking the selected option of a group keeps it selected and changes nothing.
    Click(L"slow", 2);
    EXPECT_TRUE(slow->IsSelected());
    // The third click on slow adds only a click, without a selectchanged.
    EXPECT_EQ(From(L"slow"), "click selectchanged click ");
}

TEST_F(ControlsWindowTest, ActivateDoesWhatAClickDoes) {
    auto* box = Find<CCheckBoxUI>(L"agree");
    EXPECT_TRUE(box->Activate());
    EXPECT_TRUE(box->IsSelected());
    EXPECT_TRUE(Find<COptionUI>(L"fast")->Activate());
    EXPECT_TRUE(Find<CButtonUI>(L"ok")->Activate());
    EXPECT_EQ(From(L"agree"), "click selectchanged ");
    EXPECT_EQ(From(L"fast"), "click selectchanged ");
    EXPECT_EQ(From(L"ok"), "click ");
}

TEST_F(ControlsWindowTest, SpaceOnAFocusedButtonClicks) {
    Find<CButtonUI>(L"ok")->SetFocus();
    ASSERT_TRUE(SendKeys(L" "));
    ASSERT_TRUE(WaitFor(Notify::kClick));
    EXPECT_EQ(From(L"ok"), "click ");
}

TEST_F(ControlsWindowTest, ProgressHalfwayFillsExactlyTheLeftHalf) {
    auto* bar = Find<CProgressUI>(L"bar");
    ASSERT_NE(bar, nullptr);
    const RECT pos = bar->GetPos();
    ASSERT_EQ(pos.right - pos.left, 520);
    const auto pixels = PaintedPixels();
    const int row = (pos.top + pos.bottom) / 2;
    auto at = [&](int x) { return pixels[static_cast<size_t>(row * 600 + x)]; };
    int filled = 0;
    // Pixels equal to 0x0000FF are counted as the fore image. Along the bar's middle row, at value
    // 50, exactly half of 520 pixels must be filled, that is 260.
    for (int x = 0; x < 520; ++x) filled += at(pos.left + x) == 0x0000FF ? 1 : 0;
    EXPECT_EQ(filled, 260);
    // Pixel 259 is the last filled one, and pixel 260 the first of the green background.
    EXPECT_EQ(at(pos.left + 259), 0x0000FFu);
    EXPECT_EQ(at(pos.left + 260), 0x00FF00u);

    bar->SetValue(150);
    // A value past the top of the range is clamped to 100.
    EXPECT_EQ(bar->GetValue(), 100);
    bar->SetValue(0);
    const auto empty = PaintedPixels();
    EXPECT_EQ(empty[static_cast<size_t>(row * 600 + pos.left)], 0x00FF00u);  // nothing of the fore image at min
}

TEST_F(ControlsWindowTest, CaptionsArePaintedInsideTheirControls) {
    // Saves the painted pixels under the name controls, then counts the non-white pixels inside
    // each captioned control.
    SavePaintedPixels(L"controls");
    const auto pixels = PaintedPixels();
    // Caption pixels (anything but the white background) inside each captioned control.
    for (const wchar_t* name : {L"ok", L"agree", L"fast", L"folder"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const RECT pos = window_->Manager().FindControlByName(name)->GetPos();
        int caption = 0;
        for (LONG y = pos.top; y < pos.bottom; ++y) {
            for (LONG x = pos.left; x < pos.right; ++x) {
                caption += pixels[static_cast<size_t>(y * 600 + x)] != 0xFFFFFF ? 1 : 0;
            }
        }
        // More than 10 non-white pixels are taken as a drawn caption.
        EXPECT_GT(caption, 10);
    }
}

TEST_F(ControlsWindowTest, TypingIntoTheEditTellsEachChangeAndEnterReturns) {
    auto* edit = Find<CEditUI>(L"folder");
    ASSERT_NE(edit, nullptr);
    // The click opens a native edit window. The test waits first for its handle and then for it to
    // hold the keyboard focus before typing.
    ASSERT_TRUE(SkinTest::XdotoolClick(Centre(L"folder")));
    ASSERT_TRUE(window_->PumpUntil([&] { return edit->GetNativeHandle() != nullptr; }, 20000));
    ASSERT_TRUE(window_->PumpUntil([&] { return ::GetFocus() == edit->GetNativeHandle(); }, 20000));
    // The caret starts at the end of the text.
    ASSERT_TRUE(SendKeys(L"ab"));
    // Two typed characters give two textchanged notifications.
    ASSERT_TRUE(WaitFor(Notify::kTextChanged, 2));
    EXPECT_EQ(edit->GetText(), L"C:\\Vantorelab");
    ASSERT_TRUE(SendKeys(L"\r"));
    ASSERT_TRUE(WaitFor(Notify::kReturn));
    // Enter gives return but no further textchanged.
    EXPECT_EQ(window_->Count(Notify::kTextChanged), 2u);
    EXPECT_EQ(From(L"folder"), "textchanged textchanged return ");

    // A click elsewhere closes the native box; the text stays with the control.
    Click(L"ok", 0);
    // The box closes after the click while messages are pumped, so the handle is polled until it
    // clears.
    ASSERT_TRUE(window_->PumpUntil([&] { return edit->GetNativeHandle() == nullptr; }, 20000));
    EXPECT_EQ(edit->GetText(), L"C:\\Vantorelab");
}

// An open native edit box follows a DPI change: it takes the font made for the new DPI
// (the one it had is deleted with the old fonts) and the scaled text area (padding 4).
TEST_F(ControlsWindowTest, AnOpenEditBoxFollowsADpiChange) {
    CWindowManagerUI& manager = window_->Manager();
    manager.SetDefaultFont(L"Arial", 12, false, false, false);
    auto* edit = Find<CEditUI>(L"folder");
    edit->SetFocus();
    ASSERT_TRUE(window_->PumpUntil([&] { return edit->GetNativeHandle() != nullptr; }, 20000));
    const HWND box = edit->GetNativeHandle();
    manager.SetDpi(192);
    ::SetWindowPos(window_->Handle(), nullptr, 0, 0, 1200, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window grows to 1200 x 480 along with DPI 192, and the wait is for the edit's 30-pixel
    // height to double to 60.
    ASSERT_TRUE(window_->PumpUntil([&] { return edit->GetPos().bottom - edit->GetPos().top == 60; }, 20000));
    ASSERT_EQ(edit->GetNativeHandle(), box) << "the box stays open";
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(box, WM_GETFONT, 0, 0));
    EXPECT_EQ(font, manager.GetFont(edit->GetFont()));
    LOGFONTW described{};
    ASSERT_NE(::GetObjectW(font, sizeof(described), &described), 0) << "the box holds a deleted font";
    // The 12-point default font scaled for 192 DPI has a height of -24.
    EXPECT_EQ(described.lfHeight, -24);
    RECT boxRect{};
    ::GetWindowRect(box, &boxRect);
    ::MapWindowPoints(nullptr, window_->Handle(), reinterpret_cast<POINT*>(&boxRect), 2);
    // Padding 4 doubled at 192 DPI gives an 8-pixel inset on each side.
    EXPECT_EQ(boxRect.left, edit->GetPos().left + 8);
    EXPECT_EQ(boxRect.right, edit->GetPos().right - 8);
}

TEST_F(ControlsWindowTest, HidingTheEditWhileEditingClosesItsBox) {
    auto* edit = Find<CEditUI>(L"folder");
    edit->SetFocus();
    ASSERT_TRUE(window_->PumpUntil([&] { return edit->GetNativeHandle() != nullptr; }, 20000));
    const HWND box = edit->GetNativeHandle();
    // Hiding the edit clears the manager's focus at once. The native box is gone only later, so
    // the test pumps until the handle is no longer a window.
    edit->SetVisible(false);
    EXPECT_EQ(window_->Manager().GetFocus(), nullptr);
    ASSERT_TRUE(window_->PumpUntil([&] { return !::IsWindow(box); }, 20000));
    EXPECT_EQ(edit->GetNativeHandle(), nullptr);
}

}  // namespace
