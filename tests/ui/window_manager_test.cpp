// A real window on the virtual display, driven through real window messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/ui/test_controls.h"
#include "tests/ui/test_window.h"
#include "ui/core/multi_language.h"
#include "ui/core/window_manager.h"

namespace {

using namespace SkinUI;
using SkinTest::TestButton;
using SkinTest::TestContainer;
using SkinTest::TestWindow;

// Builds a floating button at an absolute rectangle in the parent's coordinates and adds it to the
// parent's tree. For example, {110, 10, 190, 50} becomes position (110, 10), width 80 and height
// 40. The returned pointer does not own the button. Tests that Remove a button set their copy to
// nullptr, because removal deletes the control.
TestButton* AddButton(TestContainer* parent, const wchar_t* name, RECT pos) {
    auto* button = new TestButton();
    button->SetName(name);
    button->SetFloat(true);
    button->SetFixedXY({pos.left, pos.top});
    button->SetFixedWidth(pos.right - pos.left);
    button->SetFixedHeight(pos.bottom - pos.top);
    parent->Add(button);
    return button;
}

// A window showing a root container with three floating buttons side by side.
class WindowManagerTest : public testing::Test {
protected:
    // The three buttons are 80 pixels wide with 20-pixel gaps. A point at x = 100 or x = 200
    // therefore hits only the root. An ASSERT failing inside SetUp ends the test before its body
    // runs.
    void SetUp() override {
        root_ = new TestContainer();
        root_->SetName(L"root");
        first_ = AddButton(root_, L"first", {10, 10, 90, 50});
        second_ = AddButton(root_, L"second", {110, 10, 190, 50});
        third_ = AddButton(root_, L"third", {210, 10, 290, 50});
        ASSERT_TRUE(window_.Manager().AttachRoot(root_));
        // Shown without activation: under Wine without a window manager, hiding an
        // active window waits seconds for the X server.
        ::ShowWindow(window_.Handle(), SW_SHOWNA);
        // PumpUntil returns false on timeout. Waiting here means every test starts with the first
        // layout done and exactly one kWindowInit recorded.
        ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kWindowInit) == 1; }));
    }

    // SendInput with MOUSEEVENTF_ABSOLUTE takes coordinates normalized to 0..65535 across the
    // primary screen. On a 1024-pixel-wide screen, x = 100 gives 100 * 65535 / 1023 = 6406.
    // Multiplying before dividing keeps the integer result from collapsing to zero.
    static void MoveCursor(POINT screen) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ASSERT_EQ(::SendInput(1, &input, sizeof(INPUT)), 1u);
    }

    // Move, press and release go in a single SendInput call, so they enter the input stream in
    // that order. The pointer is already on the target when the button goes down.
    void Click(POINT screen) {
        INPUT inputs[3] = {};
        const int width = ::GetSystemMetrics(SM_CXSCREEN) - 1;
        const int height = ::GetSystemMetrics(SM_CYSCREEN) - 1;
        inputs[0].type = INPUT_MOUSE;
        inputs[0].mi.dx = screen.x * 65535 / width;
        inputs[0].mi.dy = screen.y * 65535 / height;
        inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Copying the move entry gives the down and up entries the same normalized coordinates.
        // Only their flags differ.
        inputs[1] = inputs[0];
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        inputs[2] = inputs[0];
        inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        ASSERT_EQ(::SendInput(3, inputs, sizeof(INPUT)), 3u);
    }

    // The window is declared first, so it is built before and destroyed after the raw pointers.
    // The pointers are plain views into the tree the manager holds once AttachRoot succeeds.
    TestWindow window_;
    TestContainer* root_ = nullptr;
    TestButton* first_ = nullptr;
    TestButton* second_ = nullptr;
    TestButton* third_ = nullptr;
};

// SetUp waited for kWindowInit, so it must be the first recorded notification, sent by the root
// that was attached.
TEST_F(WindowManagerTest, WindowInitIsSentOnceAfterTheFirstLayout) {
    EXPECT_EQ(window_.notifications.front().type, Notify::kWindowInit);
    EXPECT_EQ(window_.notifications.front().sender, root_);
    const RECT pos = second_->GetPos();
    EXPECT_EQ(pos.left, 110);
    EXPECT_EQ(pos.right, 190);
    // A forced repaint and relayout after start-up must not send kWindowInit a second time.
    // PumpFor(150) gives both time to run.
    window_.Manager().Invalidate();
    root_->RequestLayout();
    window_.PumpFor(150);
    EXPECT_EQ(window_.Count(Notify::kWindowInit), 1u);
    // The paint after the first layout gives the first tab stop the focus.
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Manager().GetFocus() != nullptr; }));
    EXPECT_EQ(window_.Manager().GetFocus(), first_);
    EXPECT_EQ(window_.Count(Notify::kSetFocus), 1u);
}

// A click through the system input stream must focus the clicked button and give it a button-down
// and a mouse-enter. It must also raise at least one kMouseEnter notification.
TEST_F(WindowManagerTest, ARealClickOnAButtonYieldsClick) {
    Click(window_.ScreenPoint(second_->GetPos()));
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kClick) == 1; }));
    // PumpUntil has already seen one kClick, so find_if cannot return end() here and dereferencing
    // it is sound.
    const auto clicked = std::find_if(window_.notifications.begin(), window_.notifications.end(),
                                      [](const TestWindow::Received& r) { return r.type == Notify::kClick; });
    EXPECT_EQ(clicked->sender, second_);
    EXPECT_EQ(window_.Manager().GetFocus(), second_);
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kEventButtonDown), second_->events.end());
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kEventMouseEnter), second_->events.end());
    EXPECT_GE(window_.Count(Notify::kMouseEnter), 1u);
}

// SendMessageW runs the window procedure synchronously. The press starts on first_ and the release
// lands at (150, 150), below every button, since their bottoms are at y = 50. The pressed control
// still gets its button-up, but no kClick is raised.
TEST_F(WindowManagerTest, ButtonUpOutsideStillReachesThePushedControlWithoutAClick) {
    const RECT& pos = first_->GetPos();
    ::SendMessageW(window_.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
    ::SendMessageW(window_.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(150, 150));
    window_.PumpFor(50);
    const auto down = std::find(first_->events.begin(), first_->events.end(), kEventButtonDown);
    ASSERT_NE(down, first_->events.end());
    // The search starts at the button-down, so the button-up must come after it, not just anywhere
    // in the list.
    EXPECT_NE(std::find(down, first_->events.end(), kEventButtonUp), first_->events.end());
    EXPECT_EQ(window_.Count(Notify::kClick), 0u);
}

// With second_ out of the tab order, Tab goes first_ → third_ and then wraps back to first_.
// SetNextTabControl(false) steps backwards, wrapping from first_ to third_.
TEST_F(WindowManagerTest, TabMovesTheFocusOverTabStopsAndWraps) {
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Manager().GetFocus() == first_; }));
    second_->SetKeyboardEnabled(false);  // not a tab stop any more
    // Posting rather than sending puts the key through the message loop the way real keyboard
    // input arrives. PumpFor(30) then delivers it before the focus is checked.
    auto pressTab = [&] {
        ::PostMessageW(window_.Handle(), WM_KEYDOWN, VK_TAB, 0);
        window_.PumpFor(30);
    };
    pressTab();
    EXPECT_EQ(window_.Manager().GetFocus(), third_);
    pressTab();
    EXPECT_EQ(window_.Manager().GetFocus(), first_);
    window_.Manager().SetNextTabControl(false);
    EXPECT_EQ(window_.Manager().GetFocus(), third_);

    // Hiding the focused control leaves nothing focused; the next Tab starts over.
    third_->SetVisible(false);
    // Hiding the focused control clears the focus at once, before any message is pumped.
    EXPECT_EQ(window_.Manager().GetFocus(), nullptr);
    window_.PumpFor(50);  // the layout asked for by hiding
    // With nothing focused, Tab starts again from the first tab stop.
    pressTab();
    EXPECT_EQ(window_.Manager().GetFocus(), first_);
}

// A space key-down on a focused button is expected to raise kClick from that button.
TEST_F(WindowManagerTest, KeysGoToTheFocusedControl) {
    window_.Manager().SetFocus(second_);
    ::PostMessageW(window_.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kClick) == 1; }));
    EXPECT_EQ(window_.notifications.back().sender, second_);
}

// Queued notifications wait for the message loop, while one sent without queuing arrives during
// the call itself.
TEST_F(WindowManagerTest, PostedNotificationsArriveAfterSynchronousOnes) {
    window_.notifications.clear();
    CWindowManagerUI& manager = window_.Manager();
    manager.SendNotification(first_, L"later", 1, 0, true);
    NotifyEvent merged;
    merged.type = L"later";
    merged.sender = first_;
    merged.wParam = 2;
    manager.SendNotification(merged, true, false);  // no repeat: updates the queued one
    manager.SendNotification(second_, L"now");
    // At this point only the synchronous "now" has arrived, and both "later" sends are still
    // waiting in the queue.
    ASSERT_EQ(window_.notifications.size(), 1u);
    EXPECT_EQ(window_.notifications[0].type, L"now");
    // The extra PumpFor(30) shows that the merged send left one queued entry, carrying the newer
    // wParam of 2 rather than the first value of 1.
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(L"later") == 1; }));
    window_.PumpFor(30);
    EXPECT_EQ(window_.Count(L"later"), 1u);
    EXPECT_EQ(window_.notifications.back().wParam, 2u);
    EXPECT_EQ(window_.notifications.back().sender, first_);
}

// Workers and the window's own thread queue notifications at the same time; none is lost
// and each sender's arrive in the order sent.
TEST_F(WindowManagerTest, WorkerThreadsQueueNotificationsWhileTheWindowDoes) {
    // Two worker threads call PostNotification while the window's thread queues its own with
    // SendNotification. That makes 3 × 300 = 900 notifications in all.
    constexpr int kPerSender = 300;
    window_.notifications.clear();
    std::atomic<bool> go{false};
    // Each worker spins on the atomic flag, so both start posting at about the same moment as the
    // main loop.
    auto send = [&](CControlUI* sender) {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kPerSender; ++i) window_.Manager().PostNotification(sender, L"checknet", i);
    };
    std::thread firstWorker(send, first_);
    std::thread secondWorker(send, second_);
    go = true;
    for (int i = 0; i < kPerSender; ++i) {
        window_.Manager().SendNotification(third_, L"checknet", i, 0, true);
        // The pump runs at i = 0, 50, 100, 150, 200 and 250, six times in all. Deliveries
        // therefore happen while the queue is still being filled from three threads.
        if (i % 50 == 0) window_.PumpFor(0);  // deliveries interleave with the workers' posts
    }
    firstWorker.join();
    secondWorker.join();
    // Both workers have joined, so every post is queued, and the 20-second limit is only for
    // delivery.
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(L"checknet") == 3 * kPerSender; }, 20000));
    for (CControlUI* sender : {static_cast<CControlUI*>(first_), static_cast<CControlUI*>(second_),
                               static_cast<CControlUI*>(third_)}) {
        // For each sender the recorded wParam values must run 0, 1, 2 … 299 with no gap or swap.
        // The final check confirms none of the 300 is missing.
        WPARAM expected = 0;
        for (const auto& r : window_.notifications) {
            if (r.sender == sender) {
                EXPECT_EQ(r.wParam, expected++);
            }
        }
        EXPECT_EQ(expected, static_cast<WPARAM>(kPerSender));
    }
}

// SetTimer takes a control, the control's own timer id and a period in milliseconds.
// LastNativeTimerId reports the system timer id handed out most recently.
TEST_F(WindowManagerTest, TimersArePerControlAndStopWhenTheControlIsDeleted) {
    CWindowManagerUI& manager = window_.Manager();
    ASSERT_TRUE(manager.SetTimer(first_, 2100, 20));
    const UINT firstNative = manager.LastNativeTimerId();
    ASSERT_TRUE(manager.SetTimer(second_, 2100, 20));
    EXPECT_EQ(manager.LastNativeTimerId(), firstNative + 1);  // each control its own native timer
    // A timer that is already running is not restarted. The call returns false and the 20 ms
    // period stays.
    EXPECT_FALSE(manager.SetTimer(first_, 2100, 5000));       // running: refused, period kept

    auto timersFrom = [&](CControlUI* control) {
        size_t count = 0;
        for (const auto& r : window_.notifications) {
            count += (r.type == Notify::kTimer && r.sender == control && r.wParam == 2100) ? 1 : 0;
        }
        return count;
    };
    // Twenty-millisecond timers should give each control three ticks well within PumpUntil's
    // limit.
    ASSERT_TRUE(window_.PumpUntil([&] { return timersFrom(first_) >= 3 && timersFrom(second_) >= 3; }));

    // Killed and started again: the same native id is used again.
    EXPECT_TRUE(manager.KillTimer(first_, 2100));
    // A second kill of the same timer finds nothing running and returns false.
    EXPECT_FALSE(manager.KillTimer(first_, 2100));
    EXPECT_TRUE(manager.SetTimer(first_, 2100, 20));
    // Re-arming hands out no new native id. The last one handed out is therefore still second_'s
    // firstNative + 1.
    EXPECT_EQ(manager.LastNativeTimerId(), firstNative + 1);

    // Removing second_ deletes it. Clearing the record means any timer tick from it after this
    // point would show up in the loop below.
    root_->Remove(second_);
    second_ = nullptr;
    window_.notifications.clear();
    ASSERT_TRUE(window_.PumpUntil([&] { return timersFrom(first_) >= 3; }));
    for (const auto& r : window_.notifications) {
        if (r.type == Notify::kTimer) {
            EXPECT_EQ(r.sender, first_);
        }
    }
}

// The real cursor moves onto a button and then off the window: the leave comes from the
// system's mouse tracking, not from a faked move.
TEST_F(WindowManagerTest, MovingOutOfTheWindowLeavesTheHotControl) {
    // This counts notifications of one type sent by first_ only. The counts below therefore ignore
    // enters and leaves on the root.
    auto countFrom = [&](const wchar_t* type) {
        size_t count = 0;
        for (const auto& r : window_.notifications) count += (r.type == type && r.sender == first_) ? 1 : 0;
        return count;
    };
    MoveCursor(window_.ScreenPoint(first_->GetPos()));
    ASSERT_TRUE(window_.PumpUntil([&] { return countFrom(Notify::kMouseEnter) == 1; }));
    EXPECT_EQ(countFrom(Notify::kMouseLeave), 0u);
    RECT frame;
    ::GetWindowRect(window_.Handle(), &frame);
    // Fifty pixels beyond the frame's lower-right corner is outside the window. The leave must
    // come from the system's tracking, so the wait allows 10 seconds.
    MoveCursor({frame.right + 50, frame.bottom + 50});
    ASSERT_TRUE(window_.PumpUntil([&] { return countFrom(Notify::kMouseLeave) == 1; }, 10000));
}

TEST_F(WindowManagerTest, HoveringShowsTheToolTipWithResolvedTexts) {
    // The tooltip "%{31}" names multi-language string 31, registered just before. The string table
    // is cleared right after the hover, so the text must have been resolved when the tip was
    // shown.
    SetMultiLanguageString(31, L"安装到此处");
    second_->SetToolTip(L"%{31}");
    const RECT& pos = second_->GetPos();
    const LPARAM point = MAKELPARAM(pos.left + 5, pos.top + 5);
    ::SendMessageW(window_.Handle(), WM_MOUSEMOVE, 0, point);
    ::SendMessageW(window_.Handle(), WM_MOUSEHOVER, 0, point);
    ClearMultiLanguageStrings();
    HWND tip = nullptr;
    // FindWindowExW with a null parent walks top-level tooltip windows, each call resuming after
    // the previous match. The loop stops at the first one owned by the test window, or with
    // nullptr when none is left.
    while ((tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
        if (::GetWindow(tip, GW_OWNER) == window_.Handle()) break;
    }
    ASSERT_NE(tip, nullptr);
    // The buffer holds 64 wide characters, and that same count is passed as the size to
    // TTM_GETTEXTW.
    wchar_t text[64] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = window_.Handle();
    // The tool is named by the window handle as both hwnd and uId. The lookup finds it only if the
    // tool was registered under that pair.
    tool.uId = reinterpret_cast<UINT_PTR>(window_.Handle());
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), L"安装到此处");
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kEventMouseHover), second_->events.end());
}

// WM_MOUSEWHEEL carries the pointer in screen coordinates, so the point comes from ScreenPoint. A
// negative WHEEL_DELTA is one notch toward the user.
TEST_F(WindowManagerTest, TheWheelReachesTheControlUnderThePointer) {
    POINT screen = window_.ScreenPoint(third_->GetPos());
    ::SendMessageW(window_.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    // SendMessageW has already run the handler, so the scroll event must be in third_'s list
    // without any pumping.
    const auto wheel = std::find(third_->events.begin(), third_->events.end(), kEventScrollWheel);
    EXPECT_NE(wheel, third_->events.end());
}

// The shortcut is set as lower-case 'x' and pressed as 'X'. The expected click and focus show that
// the match ignores case.
TEST_F(WindowManagerTest, AltShortcutsFocusAndActivate) {
    third_->SetShortcut(L'x');
    ::PostMessageW(window_.Handle(), WM_SYSCHAR, L'X', 0);
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kClick) == 1; }));
    EXPECT_EQ(window_.Manager().GetFocus(), third_);

    // A label's shortcut goes to the next control visited that is not a label; the
    // visit runs from the last child to the first.
    auto* label = new SkinTest::TestLabel();
    label->SetShortcut(L'l');
    root_->Add(label);
    // The focus is moved to first_ first, so the check on third_ shows the label's shortcut moved
    // it there.
    window_.Manager().SetFocus(first_);
    ::PostMessageW(window_.Handle(), WM_SYSCHAR, L'l', 0);
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kClick) == 2; }));
    EXPECT_EQ(window_.Manager().GetFocus(), third_);
}

// Lets every pending paint happen, so that nothing but what the test does makes the
// window paint again.
void WaitUntilIdle(TestWindow& window) {
    // GetUpdateRect returns FALSE once the window has no update region, meaning no paint is still
    // pending.
    ASSERT_TRUE(window.PumpUntil([&] {
        RECT update;
        return ::GetUpdateRect(window.Handle(), &update, FALSE) == FALSE;
    }));
}

// The destroy handler on first_ records when the old tree is actually deleted.
TEST_F(WindowManagerTest, ANewRootOnAnIdleWindowGetsWindowInitAndTheOldTreeIsDeletedLater) {
    bool oldDeleted = false;
    first_->destroyHandlers.push_back([&](CControlUI&) {
        oldDeleted = true;
        return true;
    });
    WaitUntilIdle(window_);
    auto* fresh = new TestContainer();
    // Attaching a new root takes the old names out of lookup at once but defers the deletion. The
    // old tree goes only after the new root's kWindowInit, which is sent again for the fresh tree.
    ASSERT_TRUE(window_.Manager().AttachRoot(fresh));
    EXPECT_FALSE(oldDeleted);
    EXPECT_EQ(window_.Manager().FindControlByName(L"first"), nullptr);
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(Notify::kWindowInit) == 2; }));
    EXPECT_EQ(window_.notifications.back().sender, fresh);
    EXPECT_TRUE(oldDeleted);
    // A null root is refused.
    EXPECT_FALSE(window_.Manager().AttachRoot(nullptr));
}

// Two timers and a queued notification belong to the old tree before the new root is attached.
TEST_F(WindowManagerTest, TheOldTreeSendsNothingAfterANewRootIsAttached) {
    CWindowManagerUI& manager = window_.Manager();
    ASSERT_TRUE(manager.SetTimer(first_, 1, 10));
    ASSERT_TRUE(manager.SetTimer(root_, 2, 10));
    manager.SendNotification(second_, L"queued", 0, 0, true);
    auto* fresh = new TestContainer();
    ASSERT_TRUE(manager.AttachRoot(fresh));
    // The old tree is about to be deleted, so the fixture's pointers are cleared rather than left
    // dangling.
    first_ = second_ = third_ = nullptr;
    ASSERT_TRUE(manager.SetTimer(fresh, 3, 10));
    window_.notifications.clear();
    // The new root's own timer is the clock: by its third tick the old ones would have
    // fired many times.
    auto ticksOfFresh = [&] {
        return std::count_if(window_.notifications.begin(), window_.notifications.end(),
                             [&](const TestWindow::Received& r) { return r.type == Notify::kTimer && r.sender == fresh; });
    };
    ASSERT_TRUE(window_.PumpUntil([&] { return ticksOfFresh() >= 3; }));
    for (const auto& r : window_.notifications) {
        // The message converts the wide type name character by character. It is only there to name
        // an unexpected notification when the check fails.
        EXPECT_EQ(r.sender, fresh) << std::string(r.type.begin(), r.type.end());
    }
    EXPECT_EQ(window_.Count(L"queued"), 0u);
}

// Both notifications are queued before second_ is deleted. Only first_'s may be delivered, and no
// record may have a null sender.
TEST_F(WindowManagerTest, ANotificationQueuedForADeletedControlIsDropped) {
    window_.notifications.clear();
    window_.Manager().SendNotification(second_, L"later", 0, 0, true);
    window_.Manager().SendNotification(first_, L"later", 0, 0, true);
    root_->Remove(second_);
    second_ = nullptr;
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Count(L"later") >= 1; }));
    window_.PumpFor(30);
    ASSERT_EQ(window_.Count(L"later"), 1u);
    for (const auto& r : window_.notifications) EXPECT_NE(r.sender, nullptr);
    EXPECT_EQ(window_.notifications.back().sender, first_);
}

// Key-down, character and key-up are posted in that order to the focused second_. The order of its
// recorded keys must match.
TEST_F(WindowManagerTest, KeyboardEventsCarryTheirKey) {
    window_.Manager().SetFocus(second_);
    ::PostMessageW(window_.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    ::PostMessageW(window_.Handle(), WM_CHAR, L'й', 0);
    ::PostMessageW(window_.Handle(), WM_KEYUP, VK_SPACE, 0);
    ASSERT_TRUE(window_.PumpUntil([&] { return second_->keys.size() >= 3; }));
    // The loop's own translation of the key-down may add a CHAR for the space after these.
    const std::vector<wchar_t> firstThree(second_->keys.begin(), second_->keys.begin() + 3);
    // VK_SPACE has the same value as L' '. The expected list therefore holds a virtual key and
    // characters side by side.
    EXPECT_EQ(firstThree, (std::vector<wchar_t>{VK_SPACE, L'й', VK_SPACE}));
}

// Pressing first_ makes the window take the mouse capture.
TEST_F(WindowManagerTest, TheMouseIsReleasedWhenThePressedControlGoes) {
    const RECT& pos = first_->GetPos();
    ::SendMessageW(window_.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
    ASSERT_EQ(::GetCapture(), window_.Handle());
    // Deleting the pressed control releases the capture straight away.
    root_->Remove(first_);
    first_ = nullptr;
    EXPECT_EQ(::GetCapture(), nullptr);
    // Nothing is stuck: entering another control works as before.
    const RECT& other = third_->GetPos();
    ::SendMessageW(window_.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(other.left + 5, other.top + 5));
    EXPECT_NE(std::find(third_->events.begin(), third_->events.end(), kEventMouseEnter), third_->events.end());
}

// ReleaseCapture sends the window WM_CAPTURECHANGED. After that, the manager no longer treats
// first_ as pressed.
TEST_F(WindowManagerTest, LosingTheCaptureEndsThePress) {
    const RECT& pos = first_->GetPos();
    ::SendMessageW(window_.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
    ASSERT_EQ(::GetCapture(), window_.Handle());
    ::ReleaseCapture();  // as when another window takes the mouse
    const size_t upsBefore = std::count(first_->events.begin(), first_->events.end(), kEventButtonUp);
    ::SendMessageW(window_.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(pos.left + 5, pos.top + 5));
    // The later button-up must add no button-up event to first_ and raise no click. Counting
    // before and after checks that no event was added.
    EXPECT_EQ(std::count(first_->events.begin(), first_->events.end(), kEventButtonUp), upsBefore);
    EXPECT_EQ(window_.Count(Notify::kClick), 0u);
    // Moving onto third_ still gives a mouse-enter, so the hover tracking is not left stuck on
    // first_.
    const RECT& other = third_->GetPos();
    ::SendMessageW(window_.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(other.left + 5, other.top + 5));
    EXPECT_NE(std::find(third_->events.begin(), third_->events.end(), kEventMouseEnter), third_->events.end());
}

// A window that records the reflected messages it receives.
class ReflectionTarget {
public:
    // The window class is registered once per process by a static local initializer, and the atom
    // is kept only for that. A non-null parent gives a 10 × 10 child window; a null parent gives
    // an unrelated top-level popup.
    explicit ReflectionTarget(HWND parent) {
        static const ATOM atom = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &ReflectionTarget::Proc;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"ReflectionTarget";
            return ::RegisterClassW(&windowClass);
        }();
        (void)atom;
        hwnd = ::CreateWindowExW(0, L"ReflectionTarget", L"", parent != nullptr ? WS_CHILD : WS_POPUP, 0, 0, 10,
                                 10, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~ReflectionTarget() { ::DestroyWindow(hwnd); }
    // Only messages in the 0x2000 to 0x2FFF band are recorded, so ordinary traffic such as
    // creation or painting never enters the log. The tests treat every entry as a reflected
    // message.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= 0x2000 && message < 0x3000) received().push_back({hwnd, message});
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // One function-local list is shared by every instance. Each check therefore clears it first
    // and counts only what its own send produced.
    static std::vector<std::pair<HWND, UINT>>& received() {
        static std::vector<std::pair<HWND, UINT>> messages;
        return messages;
    }
    HWND hwnd;
};

// The child belongs to the test window and the stranger is a separate top-level popup. Messages
// naming the child must be reflected to it once, and messages naming the stranger not at all.
TEST_F(WindowManagerTest, OnlyTheWindowsOwnChildrenGetReflectedMessages) {
    ReflectionTarget child(window_.Handle());
    ReflectionTarget stranger(nullptr);
    ReflectionTarget::received().clear();
    const struct {
        HWND from;
        bool reflected;
    } cases[] = {{child.hwnd, true}, {stranger.hwnd, false}};
    for (const auto& c : cases) {
        // WM_COMMAND and the WM_CTLCOLOR messages name the source control by the HWND in lParam.
        for (UINT message : {UINT{WM_COMMAND}, UINT{WM_CTLCOLOREDIT}, UINT{WM_CTLCOLORSTATIC}}) {
            ReflectionTarget::received().clear();
            ::SendMessageW(window_.Handle(), message, 0, reinterpret_cast<LPARAM>(c.from));
            EXPECT_EQ(ReflectionTarget::received().size(), c.reflected ? 1u : 0u) << std::hex << message;
        }
        // The NMHDR fields are hwndFrom, idFrom and code. WM_NOTIFY finds its source through
        // hwndFrom in the structure that lParam points to.
        NMHDR header{c.from, 0, 0};
        ReflectionTarget::received().clear();
        ::SendMessageW(window_.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(ReflectionTarget::received().size(), c.reflected ? 1u : 0u);
    }
    // A hosted window counts as the window's own, wherever it sits.
    window_.Manager().AddNativeWindow(first_, stranger.hwnd);
    ReflectionTarget::received().clear();
    ::SendMessageW(window_.Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(stranger.hwnd));
    EXPECT_EQ(ReflectionTarget::received().size(), 1u);
    window_.Manager().RemoveNativeWindow(stranger.hwnd);
    // No header at all: nothing to reflect, and no crash.
    EXPECT_EQ(::SendMessageW(window_.Handle(), WM_NOTIFY, 0, 0), 0);
}

// WM_KILLFOCUS carries in wParam the window that gains the focus. Focus moving to an unregistered
// child, or to no window, leaves first_ focused. Focus moving to the hosted window focuses third_,
// the control that hosts it.
TEST_F(WindowManagerTest, TheFocusGoingIntoAHostedWindowFocusesItsControl) {
    ASSERT_TRUE(window_.PumpUntil([&] { return window_.Manager().GetFocus() == first_; }));
    ReflectionTarget hosted(window_.Handle());
    ReflectionTarget other(window_.Handle());
    window_.Manager().AddNativeWindow(third_, hosted.hwnd);
    const struct {
        HWND gaining;
        TestButton* focused;
    } cases[] = {{other.hwnd, first_}, {nullptr, first_}, {hosted.hwnd, third_}};
    for (const auto& c : cases) {
        ::SendMessageW(window_.Handle(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(c.gaining), 0);
        EXPECT_EQ(window_.Manager().GetFocus(), c.focused) << c.gaining;
    }
    // The last recorded notification is the kSetFocus raised for third_ when the focus went into
    // its hosted window.
    EXPECT_EQ(window_.notifications.back().type, Notify::kSetFocus);
    EXPECT_EQ(window_.notifications.back().sender, third_);
    // Unregistered, the window is a stranger again.
    ASSERT_TRUE(window_.Manager().RemoveNativeWindow(hosted.hwnd));
    window_.Manager().SetFocus(first_, false);
    ::SendMessageW(window_.Handle(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(hosted.hwnd), 0);
    EXPECT_EQ(window_.Manager().GetFocus(), first_);
}

// With 100-second periods, none of the 240 timers fires during the test. Ids run 17, 18 … up to
// 254 at index 237, and index 238 gets 0, so 255 is never handed out. KillTimers frees them all at
// the end.
TEST(WindowManagerTimers, NativeIdsCountFrom17AndWrapAt255) {
    TestWindow window;
    auto* root = new TestContainer();
    ASSERT_TRUE(window.Manager().AttachRoot(root));
    std::vector<UINT> ids;
    for (UINT i = 0; i < 240; ++i) {
        ASSERT_TRUE(window.Manager().SetTimer(root, i, 100000));
        ids.push_back(window.Manager().LastNativeTimerId());
    }
    EXPECT_EQ(ids[0], 17u);
    EXPECT_EQ(ids[1], 18u);
    EXPECT_EQ(ids[237], 254u);
    EXPECT_EQ(ids[238], 0u);
    EXPECT_EQ(ids[239], 1u);
    window.Manager().KillTimers(root);
}

// keeper holds 17, running, and 18, killed but kept for re-arming. The 253 churn timers then take
// 19 … 254 (236 ids) and 0 … 16 (17 ids), ending on 16.
TEST(WindowManagerTimers, IdsAfterTheWrapSkipTheOnesStillInUse) {
    TestWindow window;
    auto* root = new TestContainer();
    auto* keeper = new CControlUI();
    auto* churn = new CControlUI();
    root->Add(keeper);
    root->Add(churn);
    CWindowManagerUI& manager = window.Manager();
    ASSERT_TRUE(manager.AttachRoot(root));
    ASSERT_TRUE(manager.SetTimer(keeper, 1, 100000));  // native id 17, kept for the whole test
    ASSERT_EQ(manager.LastNativeTimerId(), 17u);
    ASSERT_TRUE(manager.SetTimer(keeper, 2, 100000));  // 18, killed but kept for re-arming
    ASSERT_TRUE(manager.KillTimer(keeper, 2));
    for (UINT i = 0; i < 253; ++i) ASSERT_TRUE(manager.SetTimer(churn, i, 100000)) << i;
    EXPECT_EQ(manager.LastNativeTimerId(), 16u);  // 19 ... 254, 0 ... 16
    manager.KillTimers(churn);  // frees every id but 17 and 18
    // After the churn timers are freed, the next search starts past 16. It skips 17, which is
    // running, and 18, which is held for re-arming, and lands on 19.
    ASSERT_TRUE(manager.SetTimer(churn, 1, 100000));
    EXPECT_EQ(manager.LastNativeTimerId(), 19u);  // 17 is live, 18 is the keeper's to re-arm
    // With every id taken there is none to give.
    manager.KillTimers(churn);
    // With 253 churn ids plus keeper's two, all 255 ids from 0 to 254 are taken. One more SetTimer
    // must therefore fail.
    for (UINT i = 0; i < 253; ++i) ASSERT_TRUE(manager.SetTimer(churn, i, 100000)) << i;
    EXPECT_FALSE(manager.SetTimer(churn, 999, 100000));
    manager.KillTimers(churn);
    manager.KillTimers(keeper);
}

// Name lookup is exact, including case. (150, 30) lies inside second_'s 110..190 span, (100, 30)
// lies in the gap and hits the root, and (500, 30) is expected to hit nothing.
TEST_F(WindowManagerTest, NamesAndHitTesting) {
    CWindowManagerUI& manager = window_.Manager();
    EXPECT_EQ(manager.FindControlByName(L"second"), second_);
    EXPECT_EQ(manager.FindControlByName(L"Second"), nullptr);  // exact names
    EXPECT_EQ(manager.FindControlAt({150, 30}), second_);
    EXPECT_EQ(manager.FindControlAt({100, 30}), root_);
    EXPECT_EQ(manager.FindControlAt({500, 30}), nullptr);

    // Two overlapping floating siblings: the later one in markup order is on top.
    TestButton* over = AddButton(root_, L"over", {150, 20, 250, 40});
    window_.PumpFor(50);  // placed by the next layout
    EXPECT_EQ(manager.FindControlAt({160, 30}), over);
    EXPECT_EQ(manager.FindControlByName(L"over"), over);
    // A later control of the same name takes the name.
    TestButton* again = AddButton(root_, L"second", {0, 100, 10, 110});
    EXPECT_EQ(manager.FindControlByName(L"second"), again);
    root_->Remove(again);
    EXPECT_EQ(manager.FindControlByName(L"second"), nullptr);
    // Mouse-disabled controls are not hit.
    over->SetMouseEnabled(false);
    EXPECT_EQ(manager.FindControlAt({160, 30}), second_);
}

// WM_CONTEXTMENU carries screen coordinates, hence the ClientToScreen conversion. The preceding
// right-button down is sent at the same spot in client coordinates.
TEST_F(WindowManagerTest, ContextMenuBubblesToTheParentUnlessTheControlWantsIt) {
    const RECT& pos = first_->GetPos();
    POINT screen{pos.left + 5, pos.top + 5};
    ::ClientToScreen(window_.Handle(), &screen);
    ::SendMessageW(window_.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
    ::SendMessageW(window_.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.Handle()),
                   MAKELPARAM(screen.x, screen.y));
    // Without its own context menu, first_ passes the event to the root, and no kMenu notification
    // is raised.
    EXPECT_NE(std::find(root_->handledEvents.begin(), root_->handledEvents.end(), kEventContextMenu),
              root_->handledEvents.end());
    EXPECT_EQ(window_.Count(Notify::kMenu), 0u);

    // Once first_ declares a context menu, the same two messages raise kMenu exactly once.
    first_->SetHasContextMenu(true);
    ::SendMessageW(window_.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
    ::SendMessageW(window_.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.Handle()),
                   MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(window_.Count(Notify::kMenu), 1u);
}

// The arguments after the size are taken, in order, as bold, underline and italic.
TEST(WindowManagerResources, FontsAddToTheBaseWeightAndReplaceById) {
    TestWindow window;
    CWindowManagerUI& manager = window.Manager();
    // The stock GUI font's weight is the base that bold adds to.
    LOGFONTW base{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(base), &base);

    HFONT bold = manager.AddFont(1, L"微软雅黑", 14, true, true, false);
    ASSERT_NE(bold, nullptr);
    LOGFONTW created{};
    ::GetObjectW(bold, sizeof(created), &created);
    // Bold adds 700 to the stock font's weight rather than setting an absolute weight.
    EXPECT_EQ(created.lfWeight, base.lfWeight + 700);
    // A negative lfHeight asks for that character height, not that cell height, so size 14 is
    // stored as -14.
    EXPECT_EQ(created.lfHeight, -14);
    EXPECT_TRUE(created.lfUnderline);
    EXPECT_FALSE(created.lfItalic);
    EXPECT_EQ(std::wstring(created.lfFaceName), L"微软雅黑");
    EXPECT_EQ(manager.GetFont(1), bold);
    ASSERT_NE(manager.GetFontInfo(1), nullptr);
    EXPECT_TRUE(manager.GetFontInfo(1)->hasMetrics);

    // Adding id 1 again replaces the font, and GetFont now returns the new handle.
    HFONT replaced = manager.AddFont(1, L"Arial", 20, false, false, true);
    EXPECT_EQ(manager.GetFont(1), replaced);
    // Unknown ids and -1 give the default font.
    EXPECT_EQ(manager.GetFont(99), manager.GetFont(-1));
    manager.SetDefaultFont(L"Arial", 30, false, false, false);
    ::GetObjectW(manager.GetFont(-1), sizeof(created), &created);
    EXPECT_EQ(created.lfHeight, -30);
    // Faces longer than the logical font allows are cut, not overrun.
    EXPECT_NE(manager.AddFont(2, std::wstring(100, L'x'), 12, false, false, false), nullptr);
    EXPECT_EQ(manager.GetFontInfo(2)->faceName.size(), 31u);
}

// ReapObjects clears the focus that points into the tree but neither detaches nor deletes the
// root. The tree is deleted only when the TestWindow is destroyed at the end of the scope.
TEST(WindowManagerOwnership, ForgettingTheRootsReferencesKeepsTheTreeOwned) {
    bool deleted = false;
    {
        TestWindow window;
        auto* root = new TestContainer();
        root->destroyHandlers.push_back([&](CControlUI&) {
            deleted = true;
            return true;
        });
        ASSERT_TRUE(window.Manager().AttachRoot(root));
        window.Manager().SetFocus(root, false);
        window.Manager().ReapObjects(root);  // what a window does when its native window goes
        EXPECT_EQ(window.Manager().GetFocus(), nullptr);
        EXPECT_EQ(window.Manager().GetRoot(), root);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

// Even with no font set, the default font comes with text metrics, and its height is positive.
TEST(WindowManagerResources, DefaultFontsHaveMetricsAndTheSharedOneIsUsed) {
    TestWindow first;
    const FontInfo* system = first.Manager().GetFontInfo(-1);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->hasMetrics);
    EXPECT_GT(system->metrics.tmHeight, 0);

    // The final true makes this default shared. second, created afterwards, picks it up and gets
    // height -33.
    first.Manager().SetDefaultFont(L"Arial", 33, false, false, false, true);
    TestWindow second;
    LOGFONTW font{};
    ::GetObjectW(second.Manager().GetFont(-1), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -33);
    ASSERT_NE(second.Manager().GetFontInfo(-1), nullptr);
    EXPECT_TRUE(second.Manager().GetFontInfo(-1)->hasMetrics);
    // A window's own default wins over the shared one.
    second.Manager().SetDefaultFont(L"Arial", 21, false, false, false);
    ::GetObjectW(second.Manager().GetFont(-1), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -21);
    // After ReleaseSharedResources, first no longer returns the shared -33 font.
    CWindowManagerUI::ReleaseSharedResources();
    ::GetObjectW(first.Manager().GetFont(-1), sizeof(font), &font);
    EXPECT_NE(font.lfHeight, -33);
}

// Fonts are made for the window's DPI: a shared font registered by a window at 96 DPI is
// made anew for a window at 192, a replaced shared font is not served from the old copy,
// and the window's own fonts and frame follow a DPI change.
TEST(WindowManagerResources, FontsAndFrameFollowTheWindowsDpi) {
    // Reads a font handle's lfHeight, which is negative for character heights.
    auto heightOf = [](HFONT handle) {
        LOGFONTW font{};
        ::GetObjectW(handle, sizeof(font), &font);
        return font.lfHeight;
    };
    TestWindow first;
    TestWindow second;
    ASSERT_EQ(first.Manager().GetDpi(), 96u);
    // Without a font of its own a window uses the system's, at its own scale too.
    const LONG systemHeight = heightOf(second.Manager().GetFont(-1));
    second.Manager().SetDpi(192);
    EXPECT_NEAR(heightOf(second.Manager().GetFont(-1)), 2 * systemHeight, 1);
    second.Manager().SetDpi(96);
    EXPECT_EQ(heightOf(second.Manager().GetFont(-1)), systemHeight);
    // Font 7 is shared and was registered by first at 96 DPI. Font 8 belongs to second only.
    first.Manager().AddFont(7, L"Arial", 14, false, false, false, true);
    second.Manager().AddFont(8, L"Arial", 10, true, false, false);
    second.Manager().SetWindowAttribute(L"caption", L"0,0,0,30");
    second.Manager().SetWindowAttribute(L"roundcorner", L"5,5");
    second.Manager().SetWindowAttribute(L"mininfo", L"301,0");
    second.Manager().SetDpi(192);
    // At 192 DPI, second gets its own copy of the shared font 7: -14 doubled is -28. Its own font
    // 8 goes from -10 to -20.
    EXPECT_EQ(heightOf(first.Manager().GetFont(7)), -14);
    EXPECT_EQ(heightOf(second.Manager().GetFont(7)), -28);
    EXPECT_EQ(heightOf(second.Manager().GetFont(8)), -20);
    // The frame values double with the fonts: caption bottom 30 becomes 60, corner 5 becomes 10,
    // and minimum width 301 becomes 602.
    EXPECT_EQ(second.Manager().GetCaptionRect().bottom, 60);
    EXPECT_EQ(second.Manager().GetRoundCorner().cx, 10);
    EXPECT_EQ(second.Manager().GetMinInfo().cx, 602);
    // Replacing shared font 7 with size 20 must not leave second on the old copy. At 192 DPI it
    // becomes -40.
    first.Manager().AddFont(7, L"Arial", 20, false, false, false, true);
    EXPECT_EQ(heightOf(second.Manager().GetFont(7)), -40);
    // At 144 DPI the scale is 1.5. Font 7 becomes 20 × 1.5 = 30, font 8 becomes 10 × 1.5 = 15, and
    // the minimum width becomes 301 × 1.5 = 451.5.
    second.Manager().SetDpi(144);
    EXPECT_EQ(heightOf(second.Manager().GetFont(7)), -30);
    EXPECT_EQ(heightOf(second.Manager().GetFont(8)), -15);
    EXPECT_EQ(second.Manager().GetMinInfo().cx, 452);  // 451.5, away from zero
    CWindowManagerUI::ReleaseSharedResources();
}

TEST(WindowManagerResources, WindowAttributes) {
    TestWindow window;
    CWindowManagerUI& manager = window.Manager();
    // The upper-case name still takes effect. With no root attached, the client area becomes
    // exactly 320 × 240.
    manager.SetWindowAttribute(L"SIZE", L"320,240");  // no root yet: the window is resized
    RECT client;
    ::GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    manager.SetWindowAttribute(L"caption", L"0,0,0,40");
    EXPECT_EQ(manager.GetCaptionRect().bottom, 40);
    manager.SetWindowAttribute(L"roundcorner", L"4,4");
    EXPECT_EQ(manager.GetRoundCorner().cx, 4);
    // The colour is read as eight hex digits, so "#FF1890FF" becomes 0xFF1890FF.
    manager.SetWindowAttribute(L"defaultfontcolor", L"#FF1890FF");
    EXPECT_EQ(manager.GetDefaultFontColor(), 0xFF1890FFu);
    manager.SetWindowAttribute(L"NoActivate", L"true");  // matched only as written
    EXPECT_FALSE(manager.IsNoActivate());
    // A name the manager does not match is kept as a custom attribute, retrievable under the same
    // spelling.
    ASSERT_NE(manager.GetWindowCustomAttribute(L"NoActivate"), nullptr);
    manager.SetWindowAttribute(L"showshadow", L"true");
    manager.SetWindowAttribute(L"showshadow", L"false");  // the first value is kept
    EXPECT_EQ(*manager.GetWindowCustomAttribute(L"showshadow"), L"true");
    // An empty name, or one never set, gives no custom attribute.
    EXPECT_EQ(manager.GetWindowCustomAttribute(L""), nullptr);
    EXPECT_EQ(manager.GetWindowCustomAttribute(L"shadowsize"), nullptr);
    // An opacity value also gives the native window the WS_EX_LAYERED extended style.
    manager.SetWindowAttribute(L"opacity", L"200");
    EXPECT_EQ(manager.GetOpacity(), 200);
    EXPECT_NE(::GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

}  // namespace
