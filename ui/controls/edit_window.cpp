/*
 * Superclasses the system edit class so a CEditWnd object sees the box's messages. It links the
 * object to its window through a window property and hands whatever it does not handle to the
 * system edit procedure. Open creates and configures the box; from then on the object owns itself
 * and is deleted in OnDestroyed when WM_NCDESTROY arrives. Losing the focus posts WM_CLOSE, so
 * each box lasts one editing session. Change and colour messages come back reflected from the
 * manager and become calls on the owning CEditUI.
 */
#include "ui/controls/edit_window.h"

#include <string>

#include "ui/controls/edit.h"
#include "ui/core/control_event.h"
#include "ui/core/drawing.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

constexpr wchar_t kClassName[] = L"EditWnd";
// Superclassed windows keep their object in this window property (the system class
// owns the window's extra bytes).
constexpr wchar_t kObjectProperty[] = L"WndX";
// The manager sends child-control messages back to the child at this offset.
constexpr UINT kReflected = 0x2000;
// An owner background of this value makes the box use the system's edit colours.
constexpr uint32_t kSystemColors = 0xFFFFFFFF;

// Set by RegisterEditClass; every message not handled here goes to this procedure.
WNDPROC g_systemEditProc = nullptr;

bool RegisterEditClass(WNDPROC proc) {
    // The static initialiser runs once per process, so the first proc passed is the one
    // registered, and a failure is remembered for every later call.
    static const bool registered = [proc] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // Copies the system edit class, keeping its styles and extra bytes, and swaps in this
        // module's procedure, instance and name.
        if (!::GetClassInfoExW(nullptr, L"Edit", &windowClass)) return false;
        g_systemEditProc = windowClass.lpfnWndProc;
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

std::wstring WindowText(HWND hwnd) {
    // Sized length + 1 for the terminator, then cut to the count GetWindowTextW copied.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

CEditWnd* CEditWnd::Open(CEditUI& owner) {
    auto* box = new CEditWnd(owner);
    // Configure runs only on a box whose window exists.
    if (!box->Create()) {
        delete box;
        return nullptr;
    }
    box->Configure();
    return box;
}

bool CEditWnd::Create() {
    CWindowManagerUI* manager = owner_->GetManager();
    // Fails without a host window or when the class cannot be registered.
    if (manager == nullptr || manager->GetWindow() == nullptr || !RegisterEditClass(&CEditWnd::WindowProc)) {
        return false;
    }
    const RECT rect = owner_->NativeBoxRect();
    // The box always scrolls sideways; the owner's extra styles such as ES_NUMBER, alignment from
    // its text style and password mode are fixed here at creation.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL | owner_->GetExtraWindowStyle();
    if ((owner_->GetTextStyle() & DT_CENTER) != 0) style |= ES_CENTER;
    else if ((owner_->GetTextStyle() & DT_RIGHT) != 0) style |= ES_RIGHT;
    if (owner_->IsPasswordMode()) style |= ES_PASSWORD;
    ::CreateWindowExW(0, kClassName, nullptr, style, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, manager->GetWindow(), nullptr, ::GetModuleHandleW(nullptr), this);
    // hwnd_ is set in WindowProc during WM_NCCREATE, from the this passed as creation parameter.
    return hwnd_ != nullptr;
}

void CEditWnd::Configure() {
    CWindowManagerUI* manager = owner_->GetManager();
    // Holds back EN_CHANGE reports while the initial text is set, so the owner is not told of a
    // change it made itself.
    configuring_ = true;
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(manager->GetFont(owner_->GetFont())), FALSE);
    ::SendMessageW(hwnd_, EM_LIMITTEXT, owner_->GetMaxChar(), 0);
    if (owner_->IsPasswordMode()) ::SendMessageW(hwnd_, EM_SETPASSWORDCHAR, owner_->GetPasswordChar(), 0);
    ::SetWindowTextW(hwnd_, owner_->GetText().c_str());
    ::SendMessageW(hwnd_, EM_SETMODIFY, FALSE, 0);
    ::SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    ::EnableWindow(hwnd_, owner_->IsEnabled());
    ::SendMessageW(hwnd_, EM_SETREADONLY, owner_->IsReadOnly(), 0);
    configuring_ = false;
    // Registered before it takes the focus, so the window sees the focus move into one
    // of its own controls.
    manager->AddNativeWindow(owner_, hwnd_);
    // The box stays hidden while the owner is hidden or clipped away, but it still takes the
    // focus.
    if (!IsEmpty(owner_->NativeBoxRect())) ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    ::SetFocus(hwnd_);
    const int length = ::GetWindowTextLengthW(hwnd_);
    // Auto-select selects all the text; otherwise the caret goes to the end.
    if (owner_->IsAutoSelectAll()) {
        ::SendMessageW(hwnd_, EM_SETSEL, 0, length > 0 ? length : 1);
    } else {
        ::SendMessageW(hwnd_, EM_SETSEL, length, length);
    }
}

void CEditWnd::DetachAndDestroy() {
    // Owner cleared first so message handling and OnDestroyed no longer touch the control.
    owner_ = nullptr;
    if (hwnd_ != nullptr) {
        ::DestroyWindow(hwnd_);  // ends in OnDestroyed, which deletes this
    } else {
        delete this;
    }
}

void CEditWnd::Reposition() {
    if (hwnd_ == nullptr || owner_ == nullptr) return;
    const RECT rect = owner_->NativeBoxRect();
    if (IsEmpty(rect)) {
        ::ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    // A new DPI remakes the window's fonts: the box takes the one made for it.
    const auto font = reinterpret_cast<WPARAM>(owner_->GetManager()->GetFont(owner_->GetFont()));
    // The font is resent only when the manager's handle differs, so a plain move does not redraw
    // for it.
    if (::SendMessageW(hwnd_, WM_GETFONT, 0, 0) != static_cast<LRESULT>(font)) {
        ::SendMessageW(hwnd_, WM_SETFONT, font, TRUE);
    }
    ::SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CEditWnd::ReplaceText(const std::wstring& text) {
    if (hwnd_ != nullptr) ::SetWindowTextW(hwnd_, text.c_str());
}

LRESULT CEditWnd::ReflectedColor(HDC dc) {
    // Without an owner the system colours are used.
    const uint32_t background = owner_ != nullptr ? owner_->GetNativeBkColor() : kSystemColors;
    if (background == kSystemColors) {
        // Default handling gives the system edit colours on behalf of the parent.
        return ::DefWindowProcW(::GetParent(hwnd_), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(hwnd_));
    }
    ::SetTextColor(dc, ToColorRef(owner_->GetNativeTextColor()));
    ::SetBkMode(dc, TRANSPARENT);
    // A see-through colour gets its solid part: the box has no picture of what lies below.
    if (!nativeBrush_) nativeBrush_.Reset(::CreateSolidBrush(ToColorRef(background)));
    // The brush is made once, from the first background seen, and kept for the box's life.
    return reinterpret_cast<LRESULT>(nativeBrush_.Get());
}

LRESULT CEditWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND + kReflected:
        // Only changes outside Configure, with an owner present, are reported.
        if (HIWORD(wParam) == EN_CHANGE && !configuring_ && owner_ != nullptr) {
            owner_->OnNativeTextChanged(WindowText(hwnd_));
        }
        return 0;
    case WM_CTLCOLOREDIT + kReflected:
    case WM_CTLCOLORSTATIC + kReflected:
        return ReflectedColor(reinterpret_cast<HDC>(wParam));
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            // Enter notifies the owner instead of reaching the edit; other keys go to the system
            // procedure.
            if (owner_ != nullptr) owner_->SendNotify(Notify::kReturn);
            return 0;
        }
        break;
    case WM_CHAR:
        // A single-line edit beeps at Enter; Enter is the window's "return" here.
        if (wParam == VK_RETURN) return 0;
        break;
    case WM_KILLFOCUS: {
        // System handling runs first; the parent also hears of the loss unless the focus moves to
        // the parent itself.
        const LRESULT result = ::CallWindowProcW(g_systemEditProc, hwnd_, message, wParam, lParam);
        const HWND parent = ::GetParent(hwnd_);
        if (reinterpret_cast<HWND>(wParam) != parent) ::SendMessageW(parent, WM_KILLFOCUS, wParam, lParam);
        ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return result;
    }
    case WM_CLOSE:
        ::DestroyWindow(hwnd_);
        return 0;
    default:
        break;
    }
    return ::CallWindowProcW(g_systemEditProc, hwnd_, message, wParam, lParam);
}

void CEditWnd::OnDestroyed() {
    // hwnd_ is cleared first; the owner gets the old handle to unregister it.
    const HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    if (owner_ != nullptr) owner_->OnNativeBoxClosed(hwnd);
    // The object owns itself; nothing may use it after this.
    delete this;
}

LRESULT CALLBACK CEditWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before WM_NCCREATE there is no property, so earlier messages go straight to the system
    // procedure.
    auto* self = static_cast<CEditWnd*>(::GetPropW(hwnd, kObjectProperty));
    if (message == WM_NCCREATE && self == nullptr) {
        self = static_cast<CEditWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetPropW(hwnd, kObjectProperty, self);
    }
    if (self == nullptr) return ::CallWindowProcW(g_systemEditProc, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The system procedure sees WM_NCDESTROY before the property is removed and the object
        // deleted.
        const LRESULT result = ::CallWindowProcW(g_systemEditProc, hwnd, message, wParam, lParam);
        ::RemovePropW(hwnd, kObjectProperty);
        self->OnDestroyed();
        return result;
    }
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace SkinUI
