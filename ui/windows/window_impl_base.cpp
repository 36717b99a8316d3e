/*
 * Base for skinned windows: message routing, a caption-less frame that is all client area, skin
 * loading and layout building at creation, and clicks on the standard caption buttons.
 * HandleMessage tries RouteMessage's fixed handlers, then HandleOtherMessage, then the manager,
 * then the previous window procedure, stopping at the first that leaves the message handled.
 * OnCreate attaches accessibility, initialises the manager, builds the tree and calls InitWindow,
 * so manager_ is usable only after it. OnDestroyed undoes those registrations.
 */
#include "ui/windows/window_impl_base.h"

#include <windowsx.h>

#include <cstdlib>

#include "ui/controls/sequence_controls.h"
#include "ui/core/control.h"
#include "ui/core/layout_builder.h"
#include "ui/core/skin_resources.h"
#include "ui/core/value_grammar.h"
#include "ui/windows/window_placement.h"

namespace SkinUI {
namespace {

// Falls back to the nearest monitor, so a window off every screen still gets a work area.
RECT WorkAreaOf(HWND hwnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// WM_DPICHANGED, which the headers only declare for newer targets than ours.
constexpr UINT kDpiChangedMessage = 0x02E0;

// Converts to the framework's own rectangle type that HitTestFrame takes.
IntRect ToIntRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Controls in the caption strip that keep their clicks instead of dragging the window.
bool TakesClicksInCaption(CControlUI* control) {
    // Exact class names only, except that any class offering the Button interface also counts.
    const std::wstring_view className = control->GetClass();
    return EqualsIgnoringCase(className, L"Button") || EqualsIgnoringCase(className, L"Option") ||
           EqualsIgnoringCase(className, L"Text") || EqualsIgnoringCase(className, L"Edit") ||
           control->GetInterface(L"Button") != nullptr;
}

}  // namespace

const CNotifyPump::Map& WindowImplBase::BaseNotifyMap() {
    // Built once; a click from any sender goes to the virtual OnClick, and the table has no base.
    static const Map map{nullptr,
                         {{Notify::kClick, L"", [](CNotifyPump& pump, NotifyEvent& event) {
                               static_cast<WindowImplBase&>(pump).OnClick(event);
                           }}}};
    return map;
}

void WindowImplBase::Notify(NotifyEvent& event) {
    // Goes through CNotifyPump, so virtual windows and the registered tables decide which handler
    // runs.
    NotifyPump(event);
}

void WindowImplBase::OnClick(NotifyEvent& event) {
    if (event.sender == nullptr) return;
    // Names are compared exactly and case-sensitively; any other sender is ignored.
    const std::wstring name = event.sender->GetName();
    if (name == L"closebtn") {
        Close(1);
    } else if (name == L"minbtn") {
        // Sent as system commands so that OnSysCommand sees them and swaps the maximise and
        // restore buttons.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// The flip-book classes are not in the class table: every window makes them itself.
CControlUI* WindowImplBase::CreateControl(std::wstring_view className) {
    return CreateSequenceControl(className);
}

LRESULT WindowImplBase::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool&) {
    // handled is never set here, so the key still goes on to later handlers; CSkinFrame overrides
    // this to swallow Escape.
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) HandleDefaultKey(wParam);
    return 0;
}

LRESULT WindowImplBase::HandleDefaultKey(WPARAM key) {
    // Only Escape closes; Enter reaches here and does nothing.
    if (key == VK_ESCAPE) Close(1);
    return 0;
}

LONG WindowImplBase::GetStyle() const {
    return static_cast<LONG>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // handled starts true so a handler that returns without touching it counts as handling the
    // message; pass-through handlers set it false.
    bool handled = true;
    LRESULT result = RouteMessage(message, wParam, lParam, handled);
    if (handled) return result;
    handled = true;
    result = HandleOtherMessage(message, wParam, lParam, handled);
    if (handled) return result;
    // The manager sees only messages that neither route claimed, and its answer is left in result.
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CallPreviousProc(message, wParam, lParam);
}

LRESULT WindowImplBase::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
    case WM_CREATE: return OnCreate(message, wParam, lParam, handled);
    case WM_DESTROY: return OnDestroy(message, wParam, lParam, handled);
    case WM_SIZE: return OnSize(message, wParam, lParam, handled);
    case kDpiChangedMessage: return OnDpiChanged(message, wParam, lParam, handled);
    case WM_SETFOCUS: return OnSetFocus(message, wParam, lParam, handled);
    case WM_KILLFOCUS: return OnKillFocus(message, wParam, lParam, handled);
    case WM_CLOSE: return OnClose(message, wParam, lParam, handled);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(message, wParam, lParam, handled);
    case WM_NCCALCSIZE: return OnNcCalcSize(message, wParam, lParam, handled);
    case WM_NCHITTEST: return OnNcHitTest(message, wParam, lParam, handled);
    case WM_NCPAINT: return OnNcPaint(message, wParam, lParam, handled);
    case WM_NCACTIVATE: return OnNcActivate(message, wParam, lParam, handled);
    case WM_KEYDOWN: return OnKeyDown(message, wParam, lParam, handled);
    case WM_CHAR: return OnChar(message, wParam, lParam, handled);
    case WM_SYSCOMMAND: return OnSysCommand(message, wParam, lParam, handled);
    case WM_MOUSEMOVE: return OnMouseMove(message, wParam, lParam, handled);
    case WM_LBUTTONDOWN: return OnLButtonDown(message, wParam, lParam, handled);
    case WM_LBUTTONUP: return OnLButtonUp(message, wParam, lParam, handled);
    case WM_MOUSEWHEEL: return OnMouseWheel(message, wParam, lParam, handled);
    case WM_MOUSEHOVER: return OnMouseHover(message, wParam, lParam, handled);
    case WM_GETOBJECT: return accessibility_.OnGetObject(wParam, lParam, handled);
    default:
        // The activation request is matched by the accessibility object, so it is tested after all
        // the fixed cases.
        if (accessibility_.IsActivateRequest(message)) return accessibility_.OnActivateRequest(wParam, handled);
        handled = false;
        return 0;
    }
}

LRESULT WindowImplBase::HandleOtherMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

// Handlers the base leaves to the manager and the default procedure.
#define SKINUI_PASS_THROUGH(Handler)                                                   \
    LRESULT WindowImplBase::Handler(UINT, WPARAM, LPARAM, bool& handled) {             \
        handled = false;                                                               \
        return 0;                                                                      \
    }
// Each of these marks the message unhandled, so the manager and then the previous procedure deal
// with it.
SKINUI_PASS_THROUGH(OnClose)
SKINUI_PASS_THROUGH(OnDestroy)
SKINUI_PASS_THROUGH(OnChar)
SKINUI_PASS_THROUGH(OnKeyDown)
SKINUI_PASS_THROUGH(OnKillFocus)
SKINUI_PASS_THROUGH(OnSetFocus)
SKINUI_PASS_THROUGH(OnLButtonDown)
SKINUI_PASS_THROUGH(OnLButtonUp)
SKINUI_PASS_THROUGH(OnMouseMove)
SKINUI_PASS_THROUGH(OnMouseWheel)
SKINUI_PASS_THROUGH(OnMouseHover)
#undef SKINUI_PASS_THROUGH

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled) {
    // A minimised window gets default processing. Otherwise the message is handled here with no
    // default processing, so the system draws no caption on activation changes. TRUE on
    // deactivation lets it proceed, and Windows ignores the result when activating.
    if (::IsIconic(hwnd_)) {
        handled = false;
        return 0;
    }
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, bool&) {
    if (!::IsZoomed(hwnd_)) return 0;  // the whole window is client area
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    // When maximised, the client rectangle is sized to the work area, so the window does not cover
    // the taskbar.
    const RECT work = WorkAreaOf(hwnd_);
    RECT& client = params->rgrc[0];
    client.right = client.left + (work.right - work.left);
    client.bottom = client.top + (work.bottom - work.top);
    return WVR_REDRAW;
}

// Returns without drawing, so no system frame is painted.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) {
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    // lParam holds screen coordinates; the frame tests below work in client coordinates.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(hwnd_, &point);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    FrameMetrics frame;
    frame.sizeBox = ToIntRect(manager_.GetSizeBox());
    frame.caption = ToIntRect(manager_.GetCaptionRect());
    frame.clientWidth = client.right - client.left;
    frame.clientHeight = client.bottom - client.top;
    frame.maximised = ::IsZoomed(hwnd_) != FALSE;
    // Borders and corners from HitTestFrame are returned as they are; only inside the caption
    // strip does the control under the point decide.
    const FrameHit hit = HitTestFrame(frame, {point.x, point.y});
    if (hit != FrameHit::Caption) return static_cast<LRESULT>(hit);
    CControlUI* control = manager_.FindControlAt(point);
    // A point with no control under it reports client area; any control not on the click-keeping
    // list reports caption, so dragging it moves the window.
    if (control == nullptr || TakesClicksInCaption(control)) return HTCLIENT;
    return HTCAPTION;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, bool& handled) {
    // Skipped while minimised; handled is cleared so the manager still receives WM_SIZE.
    if (wParam != SIZE_MINIMIZED) ApplyRoundCorners();
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, bool&) {
    // The new DPI is in the high word of wParam, and lParam points at the system's suggested
    // position and size.
    manager_.SetDpi(HIWORD(wParam));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested != nullptr) {
        ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ApplyRoundCorners();
    return 0;
}

void WindowImplBase::ApplyRoundCorners() {
    const SIZE round = manager_.GetRoundCorner();
    // A zero corner size returns early and leaves any region already set in place.
    if (round.cx == 0 && round.cy == 0) return;
    RECT window;
    ::GetWindowRect(hwnd_, &window);
    // The region is in window coordinates and is one pixel larger each way, because
    // CreateRoundRectRgn excludes the right and bottom edges.
    HRGN region = ::CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1,
                                       round.cx, round.cy);
    // The window owns the region from here on.
    if (::SetWindowRgn(hwnd_, region, TRUE) == 0) ::DeleteObject(region);
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    const RECT whole = monitor.rcMonitor;
    // ptMaxPosition is relative to the monitor, so the maximised window lands at the work area's
    // corner; example: a 40-pixel taskbar on the left gives (40, 0).
    info->ptMaxPosition = {work.left - whole.left, work.top - whole.top};
    info->ptMaxTrackSize = {work.right - work.left, work.bottom - work.top};
    const SIZE minimum = manager_.GetMinInfo();
    // The minimum comes from the layout; handled is false so later handlers still process the
    // message.
    info->ptMinTrackSize = {minimum.cx, minimum.cy};
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool&) {
    // The system uses the low four bits of wParam, so they are masked off before the comparison.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Posted, not sent: a modal loop then gives its owner back before the window goes,
        // instead of the system activating some other program's window meanwhile.
        Close(0);
        return 0;
    }
    const bool wasMaximised = ::IsZoomed(hwnd_) != FALSE;
    // The previous procedure performs the actual minimise, maximise or restore; the zoom state is
    // compared before and after.
    const LRESULT result = CallPreviousProc(message, wParam, lParam);
    // hwnd_ is checked again in case the command ended the window.
    if (hwnd_ != nullptr && wasMaximised != (::IsZoomed(hwnd_) != FALSE)) ShowMaximiseButtons(!wasMaximised);
    return result;
}

void WindowImplBase::ShowMaximiseButtons(bool maximised) {
    CControlUI* maximise = manager_.FindControlByName(L"maxbtn");
    CControlUI* restore = manager_.FindControlByName(L"restorebtn");
    // Both buttons must exist; a layout with only one of them is left unchanged.
    if (maximise == nullptr || restore == nullptr) return;
    maximise->SetVisible(!maximised);
    restore->SetVisible(maximised);
}

bool WindowImplBase::LocateSkin() {
    // A resource path that is already set is kept; otherwise the skin folder is taken relative to
    // the executable's folder.
    if (GetResourcePath().empty()) SetResourcePath(GetExecutableFolder() + GetSkinFolder());
    switch (GetSkinKind()) {
    case kSkinArchiveFile:
        SetArchive(GetArchiveFileName(), true);
        return true;
    case kSkinArchiveResource: {
        // Fails unless the id is a numeric resource id rather than a string name.
        const wchar_t* id = GetSkinResourceId();
        return IS_INTRESOURCE(id) && id != nullptr &&
               OpenArchiveResource(static_cast<UINT>(reinterpret_cast<uintptr_t>(id)));
    }
    default:
        // Other kinds need nothing opened here and always succeed.
        return true;
    }
}

CControlUI* WindowImplBase::BuildLayout() {
    CLayoutBuilder builder;
    if (GetSkinKind() == kSkinLayoutResource) {
        // For layout resources, the layout file name holds the numeric resource id as text; _wtoi
        // gives 0 for anything else.
        return builder.Create(static_cast<UINT>(_wtoi(GetLayoutFile().c_str())), L"xml", this, &manager_);
    }
    return builder.Create(GetLayoutFile(), this, &manager_);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&) {
    // Attached first, so a WM_GETOBJECT during the rest of creation already finds the window and
    // manager.
    accessibility_.Attach(hwnd_, &manager_);
    // The caption is removed and SWP_FRAMECHANGED makes WM_NCCALCSIZE run again, so the whole
    // window is client area from the start.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    ::SetWindowPos(hwnd_, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

    manager_.Init(hwnd_);
    manager_.AddPreMessageFilter(this);
    if (!LocateSkin()) return 0;  // no skin: the window stays empty

    CControlUI* root = BuildLayout();
    // A skin that is found but yields no layout ends the process after an error box owned by no
    // window.
    if (root == nullptr) {
        ::MessageBoxW(nullptr, kLayoutFailureText, L"SkinUI", MB_ICONERROR);
        ::ExitProcess(kLayoutFailureExitCode);
    }
    // Notifications start only once the tree is attached, and InitWindow runs last, so subclasses
    // can look controls up by name.
    manager_.AttachRoot(root);
    manager_.AddNotificationListener(this);
    // The layout sized the window before it named the corners: round them now.
    ApplyRoundCorners();
    InitWindow();
    return 0;
}

void WindowImplBase::OnDestroyed(HWND) {
    // Detached first, so accessible objects already handed out stop reaching this window's
    // controls.
    accessibility_.Detach();
    manager_.RemovePreMessageFilter(this);
    manager_.RemoveNotificationListener(this);
    // The tree outlives the native window until this object goes; nothing in it may
    // keep pointing at the window's state (focus, timers, capture) meanwhile.
    if (CControlUI* root = manager_.GetRoot()) manager_.ReapObjects(root);
}

}  // namespace SkinUI
