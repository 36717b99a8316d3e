/*
 * Hosts a real popup window for tests that need live Windows messages. The window class is
 * registered once per process with DefWindowProcW, then each TestWindow stores itself in
 * GWLP_USERDATA and swaps in its own window procedure, which hands each message to the window
 * manager first. Notifications the manager sends are recorded in order, and PumpUntil runs the
 * message loop until a test condition holds or a timeout passes.
 */
#include "tests/ui/test_window.h"

namespace SkinTest {
namespace {

constexpr wchar_t kClassName[] = L"SkinTestWindow";

void RegisterWindowClass() {
    // The static local runs this lambda once per process; the returned atom is kept only to force
    // that single run, and a failed registration is not checked.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // CS_DBLCLKS makes Windows generate double-click messages for this class.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

}  // namespace

TestWindow::TestWindow(int width, int height) {
    RegisterWindowClass();
    // Messages sent during creation still reach DefWindowProcW; user data is set before the
    // procedure swap because WindowProc reads it to find this object.
    hwnd_ = ::CreateWindowExW(0, kClassName, L"skin test", WS_POPUP, 100, 100, width, height, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindow::WindowProc));
    manager_.Init(hwnd_, L"test");
    manager_.AddNotificationListener(this);
}

TestWindow::~TestWindow() {
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    ::DestroyWindow(hwnd_);
}

LRESULT CALLBACK TestWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    // Messages the manager does not handle, and any arriving before user data is set, fall through
    // to the default procedure.
    if (self != nullptr && self->manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void TestWindow::Notify(SkinUI::NotifyEvent& event) {
    notifications.push_back({event.type, event.sender, event.wParam, event.lParam});
}

size_t TestWindow::Count(const std::wstring& type) const {
    size_t count = 0;
    for (const Received& received : notifications) count += received.type == type ? 1 : 0;
    return count;
}

bool TestWindow::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // Unsigned tick arithmetic keeps the elapsed time right across a counter wrap; the
        // condition is checked before the timeout, so one that already holds returns true.
        if (::GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!SkinUI::CWindowManagerUI::PreTranslateMessage(&message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        // Between rounds it sleeps at most 10 ms or until new input arrives.
        if (!done()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void TestWindow::PumpFor(DWORD ms) {
    const DWORD start = ::GetTickCount();
    // The timeout is a second longer than the wait, so the elapsed-time condition ends the loop
    // rather than the timeout.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

POINT TestWindow::ScreenPoint(const RECT& clientRect) const {
    // The centre uses integer division: {0,0,101,51} gives (50,25) before conversion to screen
    // coordinates.
    POINT point{(clientRect.left + clientRect.right) / 2, (clientRect.top + clientRect.bottom) / 2};
    ::ClientToScreen(hwnd_, &point);
    return point;
}

}  // namespace SkinTest
