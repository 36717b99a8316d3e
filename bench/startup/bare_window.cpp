// The least a Windows program must do to put a 600 x 400 window on the screen: register
// a class, create and show the window, paint it once (a fill and a line of text). The
// start-up benchmark's yardstick: whatever the installer takes beyond it is ours.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"BareWnd";
// Created first thing, as the installer takes its single-instance mutex: the watcher
// sees both entry routines begin the same way.
constexpr wchar_t kEntryMutexName[] = L"BareWindowBench_Entry";

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(window, &paint);
        RECT client;
        ::GetClientRect(window, &client);
        const HBRUSH background = ::CreateSolidBrush(RGB(0xF4, 0xF6, 0xFA));
        ::FillRect(dc, &client, background);
        ::DeleteObject(background);
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, L"Bare window", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const HANDLE entryMutex = ::CreateMutexW(nullptr, TRUE, kEntryMutexName);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassExW(&windowClass)) return 1;
    const HWND window = ::CreateWindowExW(0, kClassName, L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                          CW_USEDEFAULT, 600, 400, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ::ShowWindow(window, show);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (entryMutex != nullptr) ::CloseHandle(entryMutex);
    return static_cast<int>(message.wParam);
}
