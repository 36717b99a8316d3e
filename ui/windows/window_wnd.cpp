/*
 * Ties a native window to a CWindowWnd object. Create registers either an own class or a
 * superclass of a system class and passes the object as the creation parameter. The static
 * procedures pick the object up on WM_NCCREATE and hand every later message to Route, which calls
 * the virtual HandleMessage until WM_NCDESTROY. ShowModal runs its own message loop until the
 * window is gone and hands the owner back before the window disappears. CenterWindow leaves the
 * arithmetic to CenteredPosition; the remaining members are thin wrappers over the handle.
 */
#include "ui/windows/window_wnd.h"

#include "ui/core/skin_resources.h"
#include "ui/core/window_manager.h"
#include "ui/windows/window_placement.h"

namespace SkinUI {
namespace {

// Superclassed windows carry their object in a property: the system class may use the
// window's user data itself.
constexpr wchar_t kObjectProperty[] = L"WndX";

// RegisterClass fails with ERROR_CLASS_ALREADY_EXISTS once the class exists, and that counts as
// success, so every Create after the first reuses the class.
bool RegisteredOrAlreadyThere(ATOM atom) {
    return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

IntRect ToIntRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

bool CWindowWnd::RegisterWindowClass() {
    const std::wstring className = GetWindowClassName();
    WNDCLASSW windowClass{};
    windowClass.style = GetClassStyle();
    windowClass.lpfnWndProc = &CWindowWnd::WindowProc;
    // A null instance falls back to the executable's module, the same module that Create passes to
    // CreateWindowExW.
    windowClass.hInstance = GetInstance() != nullptr ? GetInstance() : ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className.c_str();
    return RegisteredOrAlreadyThere(::RegisterClassW(&windowClass));
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // The system class is looked up first without an instance, then in this object's module. Its
    // procedure becomes previousProc_, which CallPreviousProc forwards to.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &windowClass) &&
        !::GetClassInfoExW(GetInstance(), GetSuperClassName(), &windowClass)) {
        return false;
    }
    previousProc_ = windowClass.lpfnWndProc;
    const std::wstring className = GetWindowClassName();
    // Only the procedure, instance and name are replaced; the style, cursor, brush and extra bytes
    // of the system class are kept.
    windowClass.lpfnWndProc = &CWindowWnd::SuperclassProc;
    windowClass.hInstance = GetInstance() != nullptr ? GetInstance() : ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className.c_str();
    return RegisteredOrAlreadyThere(::RegisterClassExW(&windowClass));
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx,
                        int cy, HMENU menu) {
    // Registration runs on every Create and is cheap after the first, because an existing class
    // counts as registered.
    const bool registered = GetSuperClassName() != nullptr ? RegisterSuperclass() : RegisterWindowClass();
    if (!registered) return nullptr;
    const std::wstring className = GetWindowClassName();
    HINSTANCE instance = GetInstance() != nullptr ? GetInstance() : ::GetModuleHandleW(nullptr);
    // this travels as lpCreateParams. Messages that come before WM_NCCREATE (a top-level window
    // gets WM_GETMINMAXINFO first) find no object and go to DefWindowProcW in Route.
    hwnd_ = ::CreateWindowExW(exStyle, className.c_str(), title, style, x, y, cx, cy, parent, menu, instance, this);
    return hwnd_;
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self;
    if (message == WM_NCCREATE) {
        self = static_cast<CWindowWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // hwnd_ is set before CreateWindowExW returns, so handlers of the creation messages can
        // already use it.
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Clearing the user data on WM_NCDESTROY means any later message finds no object, even if
        // OnDestroyed deletes it.
        if (message == WM_NCDESTROY && self != nullptr) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        }
    }
    return Route(self, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::SuperclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self;
    if (message == WM_NCCREATE) {
        self = static_cast<CWindowWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetPropW(hwnd, kObjectProperty, self);
    } else {
        // The property plays the role of the user data here, and it is removed at the same point.
        self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kObjectProperty));
        if (message == WM_NCDESTROY && self != nullptr) ::RemovePropW(hwnd, kObjectProperty);
    }
    return Route(self, hwnd, message, wParam, lParam);
}

LRESULT CWindowWnd::Route(CWindowWnd* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // Every message but WM_NCDESTROY goes to HandleMessage; what an override does not handle
    // should go on to CallPreviousProc.
    if (message != WM_NCDESTROY) return self->HandleMessage(message, wParam, lParam);
    // On WM_NCDESTROY the previous procedure runs first, then hwnd_ is cleared. OnDestroyed comes
    // last and may release the object, because nothing touches self after it.
    const LRESULT result = self->CallPreviousProc(message, wParam, lParam);
    self->hwnd_ = nullptr;
    self->OnDestroyed(hwnd);
    return result;
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallPreviousProc(message, wParam, lParam);
}

void CWindowWnd::OnDestroyed(HWND) {}

LRESULT CWindowWnd::CallPreviousProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // previousProc_ is DefWindowProcW for an own class and the system class's procedure for a
    // superclass.
    return ::CallWindowProcW(previousProc_, hwnd_, message, wParam, lParam);
}

UINT CWindowWnd::ShowModal() {
    const HWND window = hwnd_;
    if (window == nullptr) return 0;
    const HWND owner = ::GetWindow(window, GW_OWNER);
    // A prompt opened while another one asks over the same owner finds the owner already
    // disabled; only the outermost one may hand it back, or the owner takes clicks while
    // the outer prompt still waits for its answer.
    const HWND activeBefore = ::GetActiveWindow();
    // A window asked to close before it was shown (a check during its set-up) closes
    // without ever appearing.
    MSG closing;
    if (!::PeekMessageW(&closing, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) ::ShowWindow(window, SW_SHOWNORMAL);
    // EnableWindow returns nonzero when the window was already disabled. So this is true only when
    // this call disabled the owner; a nested prompt gets false and leaves re-enabling to the outer
    // one.
    const bool ownerWasEnabled = owner != nullptr && !::EnableWindow(owner, FALSE);
    const auto giveBack = [&] {
        // A prompt that did not disable its owner reactivates the window that was active before
        // it, if that window still exists and is not this one.
        if (ownerWasEnabled) {
            ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        } else if (activeBefore != nullptr && activeBefore != window && ::IsWindow(activeBefore)) {
            ::SetActiveWindow(activeBefore);
        }
    };
    UINT result = 0;
    MSG message{};
    bool quit = false;
    // The loop pumps messages for every window of the thread. It ends when this window is
    // destroyed, on WM_QUIT (0) or on an error (-1).
    while (::IsWindow(window)) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quit = got == 0;
            break;
        }
        // Example: Close(IDCANCEL) posts WM_CLOSE with wParam 2. The loop records 2 before
        // dispatching it, so the result is kept even if dispatch destroys the window.
        if (message.hwnd == window && message.message == WM_CLOSE) {
            result = static_cast<UINT>(message.wParam);
            // The owner must be usable again before this window goes, or the system
            // activates some other application's window in between.
            giveBack();
        }
        // When PreTranslateMessage returns true it has consumed the message, and it is neither
        // translated nor dispatched.
        if (!CWindowManagerUI::PreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // This runs again after the loop to cover a window destroyed without a WM_CLOSE passing
    // through this loop.
    giveBack();
    // Whoever runs the outer loop must see the quit request too.
    if (quit) ::PostQuitMessage(static_cast<int>(message.wParam));
    return result;
}

void CWindowWnd::Close(UINT result) {
    // Posting rather than sending lets the ShowModal loop see the WM_CLOSE and read the result
    // from its wParam.
    if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::PostMessageW(hwnd_, WM_CLOSE, result, 0);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (hwnd_ == nullptr) return;
    ::ShowWindow(hwnd_, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow() {
    if (hwnd_ == nullptr) return;
    RECT window;
    ::GetWindowRect(hwnd_, &window);
    const HWND owner = ::GetWindow(hwnd_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT reference = monitor.rcWork;
    // A minimised owner is not used as the reference; the work area is used instead.
    if (owner != nullptr && !::IsIconic(owner)) ::GetWindowRect(owner, &reference);
    // Example: an owner spanning x 100..900 and a window 400 wide give centre 500 and x 300, which
    // a work area of 0..1920 leaves unchanged.
    const IntPoint position = CenteredPosition(ToIntRect(reference), ToIntRect(monitor.rcWork),
                                               window.right - window.left, window.bottom - window.top);
    ::SetWindowPos(hwnd_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT resourceId) {
    if (hwnd_ == nullptr) return;
    HINSTANCE instance = GetResourceInstance();
    const auto load = [&](int widthMetric, int heightMetric) {
        // With LR_SHARED the system owns the loaded icons, so they are not destroyed here.
        return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                               ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                               LR_DEFAULTCOLOR | LR_SHARED));
    };
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

LRESULT CWindowWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(hwnd_, message, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(hwnd_, message, wParam, lParam);
}

}  // namespace SkinUI
