// The flip-book controls in a real window, created through the window's CreateControl
// hook as the installer's window creates them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/markup_window.h"
#include "ui/controls/sequence_controls.h"
#include "ui/core/window_manager.h"

namespace {

using namespace SkinUI;

std::string PictureNumber(const std::wstring& image) {
    if (image.empty()) return "-";
    const size_t slash = image.find_last_of(L'\\');
    return std::string(image.begin() + static_cast<ptrdiff_t>(slash + 1), image.end() - 4);  // "007"
}

// What a window offers its layout builder for classes the table does not know. This one
// also records, at every "timer" the window hears from an animation it made, the picture
// shown at that moment (the picture changes after the window was told), from the very
// first tick on.
class SequenceHook : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::wstring_view className) override {
        CControlUI* control = CreateSequenceControl(className);
        if (control != nullptr) {
            control->notifyHandlers.push_back([this, control](NotifyEvent& event) {
                if (event.type == Notify::kTimer) {
                    EXPECT_EQ(event.wParam, kSequenceTimerId);
                    shownAtTimer.push_back(PictureNumber(control->GetBkImage()));
                }
                return true;
            });
        }
        return control;
    }
    std::vector<std::string> shownAtTimer;
};

// A window whose hook creates nothing, as a prompt window's does.
class NoHook : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::wstring_view) override { return nullptr; }
};

std::wstring AnimationMarkup(const std::wstring& element, const std::wstring& attributes) {
    return L"<Window><VerticalLayout><" + element + L" name=\"anim\" height=\"20\" sequencespan=\"10\" "
           L"sequencebkimage=\"res\\mainWnd\\installBtnAnimate\\%.3d.png\" " + attributes + L"/></VerticalLayout></Window>";
}

class SequenceWindowTest : public SkinTest::MarkupWindowTest {
protected:
    CControlUI* Animate(const std::wstring& element, const std::wstring& attributes) {
        hook_.shownAtTimer.clear();
        if (Show(AnimationMarkup(element, attributes), 100, 40, &hook_) == nullptr) return nullptr;
        CControlUI* anim = window_->Manager().FindControlByName(L"anim");
        EXPECT_NE(anim, nullptr);
        return anim;
    }

    size_t Ticks() const { return hook_.shownAtTimer.size(); }
    std::string Shown(size_t count) const {
        std::string text;
        for (size_t i = 0; i < count && i < Ticks(); ++i) text += hook_.shownAtTimer[i] + " ";
        return text;
    }

    // True once the control has no running timer 2100 (KillTimer finds nothing to kill).
    bool Stopped(CControlUI* anim) { return !window_->Manager().KillTimer(anim, kSequenceTimerId); }

    SequenceHook hook_;
};

TEST_F(SequenceWindowTest, FrameOrdersOfTheSmallCases) {
    const struct {
        const char* what;
        const wchar_t* element;
        const wchar_t* attributes;
        size_t timers;
        const char* shown;
        bool stops;
    } cases[] = {
        {"no loop, no round trip: 0 1 2, then the timer stops", L"SequenceLabel",
         L"sequencecount=\"3\" sequenceloop=\"false\" autostart=\"true\"", 4, "- 000 001 002 ", true},
        {"no loop, round trip: 0 1 2 1, then the timer stops", L"SequenceLabel",
         L"sequencecount=\"3\" sequenceloop=\"false\" sequenceround=\"true\" autostart=\"true\"", 5,
         "- 000 001 002 001 ", true},
        {"count 0 shows picture 0 on every tick; \"no\" counts as true", L"SequenceLabel",
         L"sequencecount=\"0\" sequenceloop=\"no\" autostart=\"true\"", 4, "- 000 000 000 ", false},
        {"the button makes the same round trip by default", L"SequenceButton",
         L"sequencecount=\"3\" autostart=\"true\"", 6, "- 000 001 002 001 000 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CControlUI* anim = Animate(c.element, c.attributes);
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(window_->PumpUntil([&] { return Ticks() >= c.timers; }, 20000)) << Shown(c.timers);
        EXPECT_EQ(Shown(c.timers), c.shown);
        if (c.stops) {
            EXPECT_TRUE(Stopped(anim));
        }
    }
}

TEST_F(SequenceWindowTest, OnlyThePictureOnShowStaysDecoded) {
    CControlUI* anim = Animate(L"SequenceLabel", L"sequencecount=\"3\" autostart=\"true\"");
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(window_->PumpUntil([&] { return Ticks() >= 10; }, 20000));
    // Three cycles went by: each picture left behind was freed, the one on show may stay.
    EXPECT_LE(window_->Manager().GetImageStore().OwnImageCount(), 1u);
}

TEST_F(SequenceWindowTest, StartRestartsAtTheFirstPicture) {
    auto* anim = dynamic_cast<CSequenceLabelUI*>(Animate(L"SequenceLabel", L"sequencecount=\"3\""));
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(Stopped(anim));  // without "autostart" nothing runs
    anim->Start();
    ASSERT_TRUE(window_->PumpUntil([&] { return Ticks() >= 3; }, 20000));
    anim->Start();  // while running: back to picture 0
    const size_t before = Ticks();
    ASSERT_TRUE(window_->PumpUntil([&] { return Ticks() >= before + 2; }, 20000));
    EXPECT_EQ(hook_.shownAtTimer[before + 1], "000");
}

TEST_F(SequenceWindowTest, AWindowWhoseHookCreatesNothingSkipsTheAnimation) {
    NoHook none;
    ASSERT_NE(Show(AnimationMarkup(L"SequenceLabel", L"autostart=\"true\""), 100, 40, &none), nullptr);
    EXPECT_EQ(window_->Manager().FindControlByName(L"anim"), nullptr);
}

TEST_F(SequenceWindowTest, HostileSequenceValuesDoNotHang) {
    const wchar_t* hostile[] = {
        L"sequencecount=\"-5\" autostart=\"true\"",
        L"sequencecount=\"1\" sequenceround=\"true\" autostart=\"true\"",
        L"sequencecount=\"2147483647\" sequenceround=\"true\" autostart=\"true\"",
    };
    for (const wchar_t* attributes : hostile) {
        ASSERT_NE(Animate(L"SequenceLabel", attributes), nullptr);
        EXPECT_TRUE(window_->PumpUntil([&] { return Ticks() >= 3; }, 20000));
    }
    // A pattern that is not a single integer conversion names no picture.
    CControlUI* anim = Show(L"<Window><VerticalLayout><SequenceLabel name=\"anim\" sequencespan=\"10\" "
                            L"sequencecount=\"3\" autostart=\"true\" sequencebkimage=\"%s%n.png\"/></VerticalLayout></Window>",
                            100, 40, &hook_);
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(WaitFor(Notify::kTimer, 3));
    EXPECT_EQ(window_->Manager().FindControlByName(L"anim")->GetBkImage(), L"");
}

}  // namespace
