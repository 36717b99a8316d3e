#include "ui/controls/combo_window.h"

#include <windowsx.h>

#include "ui/controls/combo.h"
#include "ui/controls/drop_list_rules.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Not a layout's name: a window class of that name may belong to a skinned window.
constexpr wchar_t kClassName[] = L"SkinUIComboDropList";

bool RegisterDropListClass(WNDPROC proc) {
    static const bool registered = [proc] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_SAVEBITS;
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

}  // namespace

std::unique_ptr<CComboWnd> CComboWnd::Open(CComboUI& owner, const RECT& screenRect) {
    CWindowManagerUI* manager = owner.GetManager();
    if (manager == nullptr || !RegisterDropListClass(&CComboWnd::WindowProc)) return nullptr;
    std::unique_ptr<CComboWnd> list(new CComboWnd(owner));
    const HWND created = ::CreateWindowExW(
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, nullptr, WS_POPUP, screenRect.left,
        screenRect.top, screenRect.right - screenRect.left, screenRect.bottom - screenRect.top, manager->GetWindow(),
        nullptr, ::GetModuleHandleW(nullptr), list.get());
    // A window that is not ours (a class of that name registered by someone else) is no list.
    if (created == nullptr || created != list->hwnd_) {
        if (created != nullptr) ::DestroyWindow(created);
        list->hwnd_ = nullptr;
        return nullptr;
    }
    ::ShowWindow(list->hwnd_, SW_SHOWNOACTIVATE);
    return list;
}

CComboWnd::~CComboWnd() {
    if (hwnd_ == nullptr) return;
    // The window may be going from inside its own message: it forgets this object first.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
}

void CComboWnd::Invalidate() {
    if (hwnd_ != nullptr) ::InvalidateRect(hwnd_, nullptr, FALSE);
}

int CComboWnd::RowAtPoint(LPARAM lParam) const {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (point.x < client.left || point.x >= client.right) return -1;
    // The rows start inside the one-pixel border.
    return RowAt(point.y - 1, owner_.GetItemHeight(), owner_.GetCount());
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        const HDC dc = ::BeginPaint(hwnd_, &ps);
        RECT client{};
        ::GetClientRect(hwnd_, &client);
        owner_.PaintDropList(dc, client);
        ::EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        owner_.HotTrack(RowAtPoint(lParam));
        return 0;
    case WM_LBUTTONUP: {
        const int row = RowAtPoint(lParam);
        // Picking closes the list, which destroys this object: nothing of it is used after.
        if (row >= 0) owner_.PickItem(row);
        return 0;
    }
    default:
        return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT CALLBACK CComboWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CComboWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CComboWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace SkinUI
