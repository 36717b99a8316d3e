// Framework windows from the test skin in this process under Xvfb: the modal loop and
// its result, Escape, system close, centring, caption hit-testing, round corners and the
// drop shadow on screen.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "tests/fixtures/skin_window_host/test_skin_classes.h"
#include "ui/core/control.h"
#include "ui/core/skin_resources.h"
#include "ui/windows/message_box_wnd.h"
#include "ui/windows/skin_frame.h"

namespace SkinTest {
namespace {

using SkinUI::CSkinFrame;
using SkinUI::SkinSource;

SkinSource SourceFor(const std::wstring& layout) {
    SkinSource source;
    source.layoutFile = layout;
    source.windowClassName = layout.substr(0, layout.find_last_of(L'.'));
    return source;
}

class FrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        SkinUI::SetInstance(instance);
        SkinUI::SetArchiveFormat7z(true);
        SkinUI::CWndShadow::Initialize(instance);
        RegisterTestSkinClasses();
    }
};

// Runs actions from inside whatever modal loop runs next, once the condition holds: a
// thread timer is dispatched by every message loop.
class WhileModal {
public:
    WhileModal(std::function<bool()> ready, std::function<void()> action)
        : ready_(std::move(ready)), action_(std::move(action)) {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, 20, &WhileModal::Tick);
    }
    ~WhileModal() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Ran() const { return ran_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        WhileModal* self = current_;
        if (self == nullptr || self->ran_ || !self->ready_()) return;
        self->ran_ = true;
        self->action_();
    }

    static inline WhileModal* current_ = nullptr;
    std::function<bool()> ready_;
    std::function<void()> action_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
};

HWND VisibleWindowOfClass(const wchar_t* className) {
    HWND window = ::FindWindowW(className, nullptr);
    return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

// Sent by the tests to close a window from its own message loop, after whatever was
// queued before it.
constexpr UINT kCloseLater = WM_APP + 77;

template <typename Base>
class ClosesOnRequest : public Base {
public:
    using Base::Base;

protected:
    LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (message == kCloseLater) {
            this->Close(static_cast<UINT>(wParam));
            return 0;
        }
        return Base::HandleOtherMessage(message, wParam, lParam, handled);
    }
};

// A framework window that is not an installer frame: Escape closes it.
class PlainWindow : public SkinUI::WindowImplBase {
protected:
    std::wstring GetWindowClassName() const override { return L"FrameWnd"; }
    std::wstring GetSkinFolder() const override { return L""; }
    std::wstring GetLayoutFile() const override { return L"FrameWnd.xml"; }
    int32_t GetSkinKind() const override { return SkinUI::kSkinArchiveResource; }
    const wchar_t* GetSkinResourceId() const override { return MAKEINTRESOURCEW(147); }
};

TEST_F(FrameTest, ShowModalReturnsTheCloseResultAndGivesTheOwnerBack) {
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(owner, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    bool ownerDisabledMeanwhile = false;
    WhileModal closer([] { return VisibleWindowOfClass(L"FrameWnd") != nullptr; },
                      [&] {
                          ownerDisabledMeanwhile = !::IsWindowEnabled(owner);
                          frame.Close(7);
                      });
    EXPECT_EQ(frame.ShowModal(), 7u);
    EXPECT_TRUE(closer.Ran());
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    EXPECT_EQ(frame.GetHWND(), nullptr) << "the window is gone";
    ::DestroyWindow(owner);
}

// A report handled inside an open prompt may open a second prompt over the same owner;
// the owner stays disabled until the outer prompt has its answer.
TEST_F(FrameTest, ANestedPromptLeavesTheOwnerDisabledUntilTheOuterOneCloses) {
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    CSkinFrame outer(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(outer.Create(owner, L"外层", WS_OVERLAPPEDWINDOW, 0), nullptr);
    bool ownerEnabledAfterInner = true;
    UINT innerResult = 0;
    WhileModal inner([] { return VisibleWindowOfClass(L"FrameWnd") != nullptr; },
                     [&] {
                         ClosesOnRequest<CSkinFrame> nested(SourceFor(L"FrameWnd.xml"));
                         ASSERT_NE(nested.Create(owner, L"内层", WS_OVERLAPPEDWINDOW, 0), nullptr);
                         ::PostMessageW(nested.GetHWND(), kCloseLater, 3, 0);
                         innerResult = nested.ShowModal();
                         ownerEnabledAfterInner = ::IsWindowEnabled(owner) != FALSE;
                         outer.Close(7);
                     });
    EXPECT_EQ(outer.ShowModal(), 7u);
    ASSERT_TRUE(inner.Ran());
    EXPECT_EQ(innerResult, 3u);
    EXPECT_FALSE(ownerEnabledAfterInner);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    ::DestroyWindow(owner);
}

// A start-up check may close a window during its set-up: it must not flash on screen.
TEST_F(FrameTest, AWindowClosedBeforeItWasShownNeverAppears) {
    class WatchesShowing : public CSkinFrame {
    public:
        using CSkinFrame::CSkinFrame;
        bool shown = false;

    protected:
        LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_SHOWWINDOW && wParam != 0) shown = true;
            return CSkinFrame::HandleMessage(message, wParam, lParam);
        }
    };
    WatchesShowing frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    frame.Close(4);
    EXPECT_EQ(frame.ShowModal(), 4u);
    EXPECT_FALSE(frame.shown);
}

struct EscapeCase {
    const char* what;
    std::function<std::unique_ptr<SkinUI::WindowImplBase>()> make;
    UINT expected;
};

TEST_F(FrameTest, EscapeClosesAPlainFrameworkWindowButNeverAnInstallerWindow) {
    const EscapeCase cases[] = {
        {"installer frame", [] { return std::make_unique<ClosesOnRequest<CSkinFrame>>(SourceFor(L"FrameWnd.xml")); }, 9},
        {"plain framework window", [] { return std::make_unique<ClosesOnRequest<PlainWindow>>(); }, 1},
    };
    for (const EscapeCase& c : cases) {
        std::unique_ptr<SkinUI::WindowImplBase> window = c.make();
        ASSERT_NE(window->Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
        const HWND hwnd = window->GetHWND();
        WhileModal keys([hwnd] { return ::IsWindowVisible(hwnd) != FALSE; },
                        [hwnd] {
                            ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
                            ::PostMessageW(hwnd, kCloseLater, 9, 0);
                        });
        EXPECT_EQ(window->ShowModal(), c.expected) << c.what;
    }
}

// Real keys: pressed in order, released in reverse.
void SendChord(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(FrameTest, SystemCloseOfAPromptAnswersCancel) {
    // Alt+F4 as the keyboard sends it to the active prompt.
    WhileModal altF4([] { return VisibleWindowOfClass(L"exitTipWnd") == ::GetForegroundWindow() &&
                                 ::GetForegroundWindow() != nullptr; },
                     [] { SendChord({VK_MENU, VK_F4}); });
    EXPECT_EQ(SkinUI::ShowPrompt(SourceFor(L"exitTipWnd.xml"), nullptr, nullptr, nullptr), SkinUI::kPromptCancel);
    EXPECT_TRUE(altF4.Ran());
}


void SendClick(POINT screen) {
    INPUT mouse[3] = {};
    for (INPUT& input : mouse) {
        input.type = INPUT_MOUSE;
        input.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    mouse[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    mouse[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, mouse, sizeof(INPUT));
}

TEST_F(FrameTest, EscapeLeavesAPromptOpen) {
    // Escape, then a click on "是" (okBtn at 60,120-160,150): had Escape closed the prompt
    // the answer would be 1.
    WhileModal escapeThenYes([] { return VisibleWindowOfClass(L"exitTipWnd") == ::GetForegroundWindow() &&
                                         ::GetForegroundWindow() != nullptr; },
                             [] {
                                 const HWND prompt = VisibleWindowOfClass(L"exitTipWnd");
                                 SendChord({VK_ESCAPE});
                                 POINT yes{110, 135};
                                 ::ClientToScreen(prompt, &yes);
                                 SendClick(yes);
                             });
    EXPECT_EQ(SkinUI::ShowPrompt(SourceFor(L"exitTipWnd.xml"), nullptr, L"ignored", nullptr), SkinUI::kPromptOk);
    EXPECT_TRUE(escapeThenYes.Ran());
}

RECT WorkArea() {
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

TEST_F(FrameTest, CenterWindowUsesTheWorkAreaOrTheOwnerAndClamps) {
    const RECT work = WorkArea();
    {
        CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
        ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
        frame.CenterWindow();
        RECT r;
        ::GetWindowRect(frame, &r);
        EXPECT_EQ(r.right - r.left, 400);
        EXPECT_EQ(r.bottom - r.top, 300);
        EXPECT_EQ(r.left, (work.left + work.right) / 2 - 200);
        EXPECT_EQ(r.top, (work.top + work.bottom) / 2 - 150);
        ::DestroyWindow(frame);
    }
    {
        // An owner at the right edge: centred on it the frame would cross the edge.
        HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, work.right - 100, 100, 100, 100,
                                       nullptr, nullptr, nullptr, nullptr);
        CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
        ASSERT_NE(frame.Create(owner, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
        frame.CenterWindow();
        RECT r;
        ::GetWindowRect(frame, &r);
        EXPECT_EQ(r.right, work.right);
        EXPECT_EQ(r.top, 150 - 150);
        ::DestroyWindow(frame);
        ::DestroyWindow(owner);
    }
}

struct HitCase {
    const char* what;
    POINT client;
    LRESULT expected;
};

TEST_F(FrameTest, TheCaptionStripDragsExceptOverButtons) {
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    frame.ShowWindow();
    ::UpdateWindow(frame);
    const HitCase cases[] = {
        {"a label in the strip drags", {50, 15}, HTCAPTION},
        {"the strip's own container drags", {300, 15}, HTCAPTION},
        {"the close button keeps its clicks", {380, 15}, HTCLIENT},
        {"below the strip", {50, 40}, HTCLIENT},
        {"a button below the strip", {100, 140}, HTCLIENT},
    };
    for (const HitCase& c : cases) {
        POINT screen = c.client;
        ::ClientToScreen(frame, &screen);
        EXPECT_EQ(::SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.expected) << c.what;
    }
    ::DestroyWindow(frame);
}

struct RegionCase {
    const wchar_t* layout;
    SIZE window;
    bool cornerInside;
};

TEST_F(FrameTest, RoundCornersGiveTheWindowARegion) {
    const RegionCase cases[] = {
        {L"FrameWnd.xml", {400, 300}, false},  // "8,8": the corner pixel is cut
        {L"SquareWnd.xml", {300, 200}, true},  // "1,0": not rounded at all
    };
    for (const RegionCase& c : cases) {
        CSkinFrame frame(SourceFor(c.layout));
        ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(frame, region), ERROR);
        RECT box;
        ::GetRgnBox(region, &box);
        // The region covers the whole window (the system may clip the extra pixel).
        EXPECT_GE(box.right, c.window.cx);
        EXPECT_GE(box.bottom, c.window.cy);
        EXPECT_EQ(::PtInRegion(region, 0, 0) != FALSE, c.cornerInside);
        EXPECT_TRUE(::PtInRegion(region, 150, 100));
        ::DeleteObject(region);
        ::DestroyWindow(frame);
    }
}

// The window moves to a screen of twice the DPI and back: it takes the rectangles the
// system suggests, and its controls, fonts, caption and corners follow, without drifting.
TEST_F(FrameTest, ADpiChangeTakesTheSuggestedRectangleAndRescalesTheWindow) {
    constexpr UINT kDpiChanged = 0x02E0;
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    SkinUI::CWindowManagerUI& manager = frame.GetManager();
    ASSERT_EQ(manager.GetDpi(), 96u) << "the shared test prefix runs at 96 DPI";
    ::ShowWindow(frame, SW_SHOWNOACTIVATE);  // a shown window paints, and lays out first
    const struct {
        UINT dpi;
        RECT suggested;
        RECT startButton;    // markup 40,120,180,160
        LONG fontHeight;     // markup 14
        LONG captionBottom;  // markup 30
    } steps[] = {
        {192, {50, 60, 850, 660}, {80, 240, 360, 320}, -28, 60},
        {144, {50, 60, 650, 510}, {60, 180, 270, 240}, -21, 45},
        {96, {70, 80, 470, 380}, {40, 120, 180, 160}, -14, 30},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dpi);
        RECT suggested = step.suggested;
        ::SendMessageW(frame, kDpiChanged, MAKEWPARAM(step.dpi, step.dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(manager.GetDpi(), step.dpi);
        RECT window{};
        ::GetWindowRect(frame, &window);
        EXPECT_TRUE(::EqualRect(&window, &step.suggested));
        ::UpdateWindow(frame);  // lays out
        SkinUI::CControlUI* start = manager.FindControlByName(L"startBtn");
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(::EqualRect(&start->GetPos(), &step.startButton))
            << start->GetPos().left << "," << start->GetPos().top << "," << start->GetPos().right << ","
            << start->GetPos().bottom;
        LOGFONTW font{};
        ::GetObjectW(manager.GetFont(-1), sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, step.fontHeight);
        // Just below the caption strip it is client area; just inside, the caption.
        const LPARAM inside = MAKELPARAM(window.left + 100, window.top + step.captionBottom - 2);
        const LPARAM below = MAKELPARAM(window.left + 100, window.top + step.captionBottom + 2);
        EXPECT_EQ(::SendMessageW(frame, WM_NCHITTEST, 0, inside), HTCAPTION);
        EXPECT_EQ(::SendMessageW(frame, WM_NCHITTEST, 0, below), HTCLIENT);
    }
    ::DestroyWindow(frame);
}

// A plain white window under the frame, so that the shadow has something to darken.
class WhiteBackdrop {
public:
    explicit WhiteBackdrop(RECT area) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"WhiteBackdrop";
        ::RegisterClassW(&windowClass);
        hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"WhiteBackdrop", nullptr, WS_POPUP | WS_VISIBLE, area.left, area.top,
                                  area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
        ::UpdateWindow(hwnd_);
    }
    ~WhiteBackdrop() { ::DestroyWindow(hwnd_); }

private:
    HWND hwnd_;
};

// What the screen shows at a point: red, green, blue.
struct ScreenColour {
    int red, green, blue;
    int Brightness() const { return red + green + blue; }
};

ScreenColour ScreenAt(POINT point) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, point.x, point.y);
    ::ReleaseDC(nullptr, screen);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// Pumps messages until the condition holds (or a long cap runs out).
bool PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG end = ::GetTickCount64() + 30000;
    while (!done()) {
        if (::GetTickCount64() > end) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

TEST_F(FrameTest, TheShadowWaitsForTheWindowsFirstPaint) {
    // The shadow's picture costs tens of milliseconds: it must not hold back the window.
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    const HWND shadow = frame.GetShadow().GetShadowWindow();
    ASSERT_NE(shadow, nullptr);
    frame.ShowWindow();
    EXPECT_TRUE(::GetUpdateRect(frame, nullptr, FALSE)) << "the window painted before any message was read";
    EXPECT_FALSE(::IsWindowVisible(shadow)) << "the shadow came before the window's first paint";
    bool framePaintedFirst = false;
    EXPECT_TRUE(PumpUntil([&] {
        framePaintedFirst = !::GetUpdateRect(frame, nullptr, FALSE);
        return ::IsWindowVisible(shadow) != FALSE;
    })) << "the shadow never showed";
    EXPECT_TRUE(framePaintedFirst);
    ::DestroyWindow(frame);
}

TEST_F(FrameTest, AShadowNotShownYetIsNotDrawn) {
    // Until the shadow shows, after the window's first paint, drawing it is wasted work
    // that a second paint of the window would wait for: a hidden shadow keeps the size it
    // was created with (nothing) until its turn comes.
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    const HWND shadow = frame.GetShadow().GetShadowWindow();
    ASSERT_NE(shadow, nullptr);
    frame.ShowWindow();
    ::UpdateWindow(frame);  // the first paint, at once
    ::InvalidateRect(frame, nullptr, FALSE);
    ::UpdateWindow(frame);  // a second one, before the shadow's turn
    ASSERT_FALSE(::IsWindowVisible(shadow));
    RECT placed{};
    ::GetWindowRect(shadow, &placed);
    EXPECT_TRUE(::IsRectEmpty(&placed)) << "a hidden shadow was drawn: " << placed.right - placed.left << " x "
                                        << placed.bottom - placed.top;
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(shadow) != FALSE; })) << "the shadow never showed";
    ::GetWindowRect(shadow, &placed);
    EXPECT_FALSE(::IsRectEmpty(&placed)) << "the shadow showed without its picture";
    ::DestroyWindow(frame);
}

TEST_F(FrameTest, TheShadowDarkensAroundTheWindowAndFollowsIt) {
    // The window is 400 x 300 at (300, 250); the shadow reaches 5 pixels left and up and
    // 7 right and down of it.
    const POINT rightOfWindow{700 + 2, 400};
    const POINT belowWindow{500, 550 + 2};
    const POINT farAway{700 + 40, 400};
    const POINT insideWindow{300 + 200, 250 + 250};  // the page colour #F4F6FA

    // The backdrop must be on the screen first: on the bare black desktop every point
    // would pass for shadow.
    WhiteBackdrop backdrop({100, 100, 1000, 800});
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(farAway).Brightness() == 3 * 255; })) << "the backdrop did not show";
    CSkinFrame frame(SourceFor(L"FrameWnd.xml"));
    ASSERT_NE(frame.Create(nullptr, L"框架", WS_OVERLAPPEDWINDOW, 0), nullptr);
    ::SetWindowPos(frame, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.ShowWindow();
    ASSERT_NE(frame.GetShadow().GetShadowWindow(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ScreenAt(rightOfWindow).Brightness() < 3 * 240; }))
        << "right of the window: " << ScreenAt(rightOfWindow).Brightness();
    EXPECT_LT(ScreenAt(belowWindow).Brightness(), 3 * 240);
    EXPECT_EQ(ScreenAt(farAway).Brightness(), 3 * 255) << "the desktop beyond the shadow";
    // The window's own paint may come a little after its shadow.
    PumpUntil([&] { return ScreenAt(insideWindow).Brightness() != 3 * 255; });
    const ScreenColour page = ScreenAt(insideWindow);
    EXPECT_EQ(page.red, 0xF4);
    EXPECT_EQ(page.green, 0xF6);
    EXPECT_EQ(page.blue, 0xFA) << "the window's own pixels, not covered by its shadow";

    // Moved 60 right and 40 down: the old shadow below the window's left part is gone,
    // the new edge is dark.
    ::SetWindowPos(frame, nullptr, 360, 290, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const POINT oldShadow{300 + 50, 550 + 3};
    const POINT newRight{760 + 2, 440};
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenAt(oldShadow).Brightness() == 3 * 255 && ScreenAt(newRight).Brightness() < 3 * 240;
    })) << "old " << ScreenAt(oldShadow).Brightness() << " new " << ScreenAt(newRight).Brightness();
    ::DestroyWindow(frame);
}

}  // namespace
}  // namespace SkinTest
