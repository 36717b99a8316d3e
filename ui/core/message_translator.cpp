/*
 * Translates the native messages of one window into control events dispatched through the manager,
 * and keeps the press and hover state between messages. A left press records the control in
 * pushed_ and captures the mouse. Moves then go to pushed_, and a button-up, a capture change or
 * Forget ends the press. hot_ follows the control under the cursor only while no capture is held,
 * and TrackMouseEvent supplies the hover and leave messages. Every stored control pointer must be
 * dropped through Forget or ResetForNewRoot before that control is deleted.
 */
#include "ui/core/message_translator.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Reflected child-control messages are sent back to the child at this offset.
constexpr UINT kReflectedMessageOffset = 0x2000;

// GET_X_LPARAM and GET_Y_LPARAM read the two signed 16-bit halves of lParam, so a point left of or
// above the client area, as under capture, keeps its negative coordinates instead of wrapping to
// large positive values.
POINT PointFromLParam(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Visitor for VisitControls that appends each visited control to the vector passed in data; it
// never returns a control, so it never reports a match.
CControlUI* CollectControl(CControlUI* control, void* data) {
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

// CharUpperW treats a pointer whose high-order word is zero as a single character and returns the
// converted character the same way, so the character travels in the pointer value; shortcut
// matching becomes case-blind, e.g. 'f' and 'F' compare equal.
wchar_t UpperCase(wchar_t c) {
    return static_cast<wchar_t>(reinterpret_cast<uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c)))));
}

}  // namespace

// Null and already listed controls are ignored, so each control gets one extra leave event per
// exit however often it asks.
void CMessageTranslator::AddMouseLeaveNeeded(CControlUI* control) {
    if (control == nullptr || std::find(mouseLeaveNeeded_.begin(), mouseLeaveNeeded_.end(), control) != mouseLeaveNeeded_.end()) {
        return;
    }
    mouseLeaveNeeded_.push_back(control);
}

// Reports whether the control was listed; only one entry can exist, since AddMouseLeaveNeeded
// admits no duplicates.
bool CMessageTranslator::RemoveMouseLeaveNeeded(CControlUI* control) {
    const auto found = std::find(mouseLeaveNeeded_.begin(), mouseLeaveNeeded_.end(), control);
    if (found == mouseLeaveNeeded_.end()) return false;
    mouseLeaveNeeded_.erase(found);
    return true;
}

void CMessageTranslator::ResetForNewRoot() noexcept {
    hot_ = nullptr;
    pushed_ = nullptr;
    keyPressed_ = nullptr;
}

// Clears every reference this translator holds to the control; a press it held also releases the
// capture, because with pushed_ gone no button-up would end it.
void CMessageTranslator::Forget(const CControlUI* control) {
    if (control == hot_) hot_ = nullptr;
    if (control == pushed_) {
        pushed_ = nullptr;
        ReleaseMouseCapture();
    }
    if (control == keyPressed_) keyPressed_ = nullptr;
    mouseLeaveNeeded_.erase(std::remove(mouseLeaveNeeded_.begin(), mouseLeaveNeeded_.end(), control),
                            mouseLeaveNeeded_.end());
}

// Native focus moves to the window on a button press unless the manager is in no-activate mode,
// and SetFocus is skipped when the window already has it.
void CMessageTranslator::TakeNativeFocus() {
    HWND hwnd = manager_.GetWindow();
    if (!manager_.IsNoActivate() && ::GetFocus() != hwnd) ::SetFocus(hwnd);
}

// mouseCaptured_ is cleared first; ReleaseCapture runs only while this window still holds the
// capture, so a capture another window took is left alone.
void CMessageTranslator::ReleaseMouseCapture() {
    if (!mouseCaptured_) return;
    mouseCaptured_ = false;
    if (::GetCapture() == manager_.GetWindow()) ::ReleaseCapture();
}

// A window counts as ours when it descends from this window or appears in the manager's hosted
// native windows; Reflect checks this before sending anything to the handle.
bool CMessageTranslator::IsOwnChildWindow(HWND window) const {
    if (window == nullptr) return false;
    const std::vector<HWND>& hosted = manager_.nativeWindows_;
    return ::IsChild(manager_.GetWindow(), window) || std::find(hosted.begin(), hosted.end(), window) != hosted.end();
}

CControlUI* CMessageTranslator::ControlUnderButton(LPARAM lParam) {
    TakeNativeFocus();
    const POINT point = PointFromLParam(lParam);
    lastMouse_ = point;
    // A control found at the point that does not belong to this manager yields null, which the
    // button handlers treat as nothing to press.
    CControlUI* control = manager_.FindControlAt(point);
    return manager_.BelongsHere(control) ? control : nullptr;
}

// Asks for one hover and one leave message, with the hover delay taken from the tooltip so
// WM_MOUSEHOVER arrives when a tooltip may show; mouseTracking_ takes the call's result, so a
// failed call is retried on the next move.
void CMessageTranslator::ArmMouseTracking() {
    if (mouseTracking_) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = manager_.GetWindow();
    track.dwHoverTime = manager_.toolTip_.HoverTime();
    mouseTracking_ = ::TrackMouseEvent(&track) != FALSE;
}

void CMessageTranslator::OnMouseMove(POINT point, WPARAM wParam, LPARAM lParam) {
    ArmMouseTracking();
    lastMouse_ = point;
    CControlUI* control = manager_.FindControlAt(point);
    // A control of another manager under the cursor stops the move here, leaving hot and pushed
    // state unchanged.
    if (control != nullptr && !manager_.BelongsHere(control)) return;
    // While the capture is held the hot control stays put, so a pressed control keeps its hot
    // state when the cursor is dragged off it.
    if (!mouseCaptured_) {
        if (hot_ != nullptr && control != hot_) {
            // The list is copied because leave handlers may add or remove entries and would
            // otherwise change it during the loop; the listed controls hear a leave on every
            // change of the hot control, before the hot one itself.
            const std::vector<CControlUI*> leaving = mouseLeaveNeeded_;
            for (CControlUI* each : leaving) manager_.Dispatch(each, kEventMouseLeave, wParam, lParam);
            manager_.Dispatch(hot_, kEventMouseLeave, wParam, lParam);
            manager_.toolTip_.Hide();
            hot_ = nullptr;
        }
        if (control != nullptr && control != hot_) {
            manager_.Dispatch(control, kEventMouseEnter, wParam, lParam);
            hot_ = control;
        }
    }
    // During a press every move goes to the pushed control, even outside its bounds, so it can
    // follow a drag.
    if (pushed_ != nullptr) {
        manager_.Dispatch(pushed_, kEventMouseMove, wParam, lParam);
    } else if (control != nullptr) {
        manager_.Dispatch(control, kEventMouseMove, wParam, lParam);
    }
}

void CMessageTranslator::OnMouseHover(POINT point, WPARAM wParam, LPARAM lParam) {
    // The hover message ends hover tracking, so the flag is cleared and the next move arms
    // TrackMouseEvent again.
    mouseTracking_ = false;
    lastMouse_ = point;
    if (hot_ != nullptr) manager_.Dispatch(hot_, kEventMouseHover, wParam, lParam);
    CControlUI* control = manager_.FindControlAt(point);
    if (control == nullptr) return;
    // The tooltip shows the text after ResolveTextReferences, placed by the hovered control's
    // position and scaled tooltip width; an empty result shows nothing.
    const std::wstring text = ResolveTextReferences(control->GetToolTip());
    if (text.empty()) return;
    manager_.toolTip_.Show(manager_.GetWindow(), text, control->GetPos(), manager_.Scale(control->GetToolTipWidth()));
}

void CMessageTranslator::OnMouseLeave() {
    manager_.toolTip_.Hide();
    // With tracking still armed, a synthetic move at the cursor refreshes hot state while the
    // cursor is still inside an active window's client area; otherwise the move is sent at (-1,
    // -1), outside the client area.
    if (mouseTracking_) {
        HWND hwnd = manager_.GetWindow();
        POINT point;
        RECT client;
        ::GetCursorPos(&point);
        ::ScreenToClient(hwnd, &point);
        ::GetClientRect(hwnd, &client);
        if (::PtInRect(&client, point) && ::GetActiveWindow() == hwnd) {
            ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        } else {
            ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
        }
    }
    // Cleared only after the synthetic moves, whose ArmMouseTracking calls return early while the
    // flag is still set; the next real move arms tracking again.
    mouseTracking_ = false;
}

bool CMessageTranslator::OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Only client-area cursor requests are handled; false leaves the rest to default processing.
    if (manager_.GetRoot() == nullptr || LOWORD(lParam) != HTCLIENT) return false;
    // During a press the cursor is left as it is, and TRUE keeps default processing from resetting
    // it.
    if (mouseCaptured_) {
        result = TRUE;
        return true;
    }
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(manager_.GetWindow(), &point);
    CControlUI* control = manager_.FindControlAt(point);
    // Only controls with the kInputSetCursor flag choose their cursor; others get the default one.
    if (control == nullptr || (control->GetInputFlags() & kInputSetCursor) == 0) return false;
    manager_.Dispatch(control, kEventSetCursor, wParam, lParam);
    result = TRUE;
    return true;
}

void CMessageTranslator::OnClose() {
    HWND hwnd = manager_.GetWindow();
    // Hot and pushed controls hear their leave and button-up before the window goes, so no control
    // stays hovered or pressed.
    if (hot_ != nullptr) manager_.Dispatch(hot_, kEventMouseLeave);
    if (pushed_ != nullptr) manager_.Dispatch(pushed_, kEventButtonUp);
    manager_.SetFocus(nullptr, false);
    // When this window is active, focus goes to its owner, or to the parent for a child window, so
    // keyboard input lands there.
    if (::GetActiveWindow() == hwnd) {
        HWND owner = ::GetWindow(hwnd, GW_OWNER);
        if ((::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0) owner = ::GetParent(hwnd);
        if (owner != nullptr) ::SetFocus(owner);
    }
    manager_.toolTip_.Destroy();
}

bool CMessageTranslator::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // WM_NOTIFY carries an NMHDR in lParam and the sender is its hwndFrom; the other reflected
    // messages carry the child's handle directly, and a null handle there fails IsOwnChildWindow.
    if (message == WM_NOTIFY && lParam == 0) return false;
    HWND child = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : reinterpret_cast<HWND>(lParam);
    // Only our own controls hear their messages back; a foreign handle in lParam must not
    // receive our reflection.
    if (!IsOwnChildWindow(child)) return false;
    // The child hears the message at the offset, e.g. WM_COMMAND (0x0111) arrives as 0x2111, and
    // its reply becomes this window's result.
    result = ::SendMessageW(child, message + kReflectedMessageOffset, wParam, lParam);
    return true;
}

bool CMessageTranslator::OnShortcut(wchar_t character) {
    CControlUI* root = manager_.GetRoot();
    if (root == nullptr) return false;
    std::vector<CControlUI*> controls;
    // Visit order decides both which control a shortcut picks first and which control counts as
    // following a label.
    root->VisitControls(CollectControl, &controls, kFindEnabled | kFindMeFirst | kFindTopFirst);
    const wchar_t wanted = UpperCase(character);
    auto isLabel = [](CControlUI* c) { return c->GetClass().find(L"Label") != std::wstring_view::npos; };
    for (size_t i = 0; i < controls.size(); ++i) {
        CControlUI* control = controls[i];
        // Hidden controls and those without a shortcut are skipped; both sides are compared in
        // upper case.
        if (!control->IsVisible() || control->GetShortcut() == 0 || UpperCase(control->GetShortcut()) != wanted) {
            continue;
        }
        // A label matching the shortcut passes it to the next visible non-label control after it;
        // with none, the shortcut is not consumed.
        if (isLabel(control)) {
            // A label names the control that follows it.
            control = nullptr;
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (controls[j]->IsVisible() && !isLabel(controls[j])) {
                    control = controls[j];
                    break;
                }
            }
            if (control == nullptr) return false;
        }
        // The first matching control gets focus and is activated, and later matches are never
        // considered.
        control->SetFocus();
        control->Activate();
        return true;
    }
    return false;
}

bool CMessageTranslator::PreTranslate(UINT message, WPARAM wParam, LPARAM lParam) {
    CControlUI* focused = manager_.GetFocus();
    switch (message) {
    case WM_KEYDOWN:
        // Tab moves to the next tab control, or to the previous one while Shift is down, since
        // GetKeyState is negative when the key is pressed; a RichEdit whose wanttab is true keeps
        // the Tab as input instead.
        if (wParam == VK_TAB && manager_.GetRoot() != nullptr) {
            if (focused != nullptr && focused->GetClass() == L"RichEdit" &&
                focused->GetAttribute(L"wanttab") == L"true") {
                return false;
            }
            manager_.SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
            return true;
        }
        break;
    case WM_SYSCHAR:
        // Alt plus a character arrives as WM_SYSCHAR and is consumed only when a control answered
        // the shortcut.
        return OnShortcut(static_cast<wchar_t>(wParam));
    case WM_SYSKEYDOWN:
        // System keys are shown to the focused control but not consumed, so they still reach the
        // window.
        if (focused != nullptr) manager_.Dispatch(focused, kEventSysKey, wParam, lParam);
        break;
    default:
        break;
    }
    return false;
}

bool CMessageTranslator::Translate(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND hwnd = manager_.GetWindow();
    CControlUI* root = manager_.GetRoot();
    switch (message) {
    case WM_CLOSE:
        // Returns false so default processing still closes the window after the controls were
        // released.
        OnClose();
        return false;
    case WM_SIZE:
        // The focused control hears the new size first; the root then lays out again.
        if (CControlUI* focused = manager_.GetFocus()) manager_.Dispatch(focused, kEventWindowSize, wParam, lParam);
        if (root != nullptr) root->RequestLayout();
        return true;
    case WM_TIMER:
        // Only timers the manager's timer table knows for this window are delivered, with the
        // control's own timer id in wParam.
        if (const auto due = manager_.timers_.Find(hwnd, wParam)) {
            manager_.Dispatch(due->control, kEventTimer, due->id, lParam);
        }
        return true;
    case WM_MOUSEMOVE:
        if (root != nullptr) OnMouseMove(PointFromLParam(lParam), wParam, lParam);
        return true;
    case WM_LBUTTONDOWN: {
        CControlUI* control = ControlUnderButton(lParam);
        if (control == nullptr) return true;
        // The control is remembered and the mouse captured before the event, so moves outside the
        // window keep arriving and the handler already sees the press in place.
        pushed_ = control;
        control->SetFocus();
        ::SetCapture(hwnd);
        mouseCaptured_ = true;
        manager_.Dispatch(control, kEventButtonDown, wParam, lParam);
        return true;
    }
    case WM_LBUTTONDBLCLK: {
        CControlUI* control = ControlUnderButton(lParam);
        if (control == nullptr) return true;
        ::SetCapture(hwnd);
        mouseCaptured_ = true;
        manager_.Dispatch(control, kEventDblClick, wParam, lParam);
        // Unlike a single press, focus does not move and pushed_ is set after the event; the
        // following button-up still goes to this control.
        pushed_ = control;
        return true;
    }
    case WM_LBUTTONUP: {
        lastMouse_ = PointFromLParam(lParam);
        // pushed_ is cleared and the capture released before the button-up is dispatched, so its
        // handler runs with the press already ended.
        CControlUI* released = pushed_;
        pushed_ = nullptr;
        ReleaseMouseCapture();
        if (released != nullptr) manager_.Dispatch(released, kEventButtonUp, wParam, lParam);
        return true;
    }
    case WM_RBUTTONDOWN: {
        // A right press takes no capture; it only marks the control in pushed_ for the context
        // menu that follows.
        CControlUI* control = ControlUnderButton(lParam);
        if (control == nullptr) return true;
        control->SetFocus();
        manager_.Dispatch(control, kEventRButtonDown, wParam, lParam);
        pushed_ = control;
        return true;
    }
    case WM_CONTEXTMENU: {
        // During a left press the context menu is refused; its lParam is in screen coordinates and
        // is converted to client ones.
        if (root == nullptr || mouseCaptured_) return false;
        POINT point = PointFromLParam(lParam);
        ::ScreenToClient(hwnd, &point);
        lastMouse_ = point;
        // A context menu with no right-pressed control is swallowed; otherwise it goes once to
        // that control, with the control itself in wParam and the client point in lParam.
        if (pushed_ == nullptr) return true;
        CControlUI* target = pushed_;
        pushed_ = nullptr;
        manager_.Dispatch(target, kEventContextMenu, reinterpret_cast<WPARAM>(target), MAKELPARAM(point.x, point.y));
        return true;
    }
    case WM_MOUSEWHEEL: {
        if (root == nullptr) return false;
        POINT point = PointFromLParam(lParam);
        ::ScreenToClient(hwnd, &point);
        lastMouse_ = point;
        CControlUI* control = manager_.FindControlAt(point);
        if (!manager_.BelongsHere(control)) return true;
        // wParam becomes 1 for a wheel turned towards the user (a negative delta, e.g. -120) and 0
        // otherwise, so only the direction reaches the control.
        const WPARAM towardsUser = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
        manager_.Dispatch(control, kEventScrollWheel, towardsUser, lParam);
        ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        return true;
    }
    case WM_MOUSEHOVER:
        OnMouseHover(PointFromLParam(lParam), wParam, lParam);
        return true;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return true;
    case WM_SETCURSOR:
        return OnSetCursor(wParam, lParam, result);
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press is over without a button-up.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            mouseCaptured_ = false;
            pushed_ = nullptr;
        }
        return false;
    case WM_MOUSEACTIVATE:
        // In no-activate mode a click does not activate the window.
        if (!manager_.IsNoActivate()) return false;
        result = MA_NOACTIVATE;
        return true;
    case WM_KILLFOCUS: {
        // The focus moving into a hosted native window focuses the control hosting it.
        const auto gaining = reinterpret_cast<HWND>(wParam);
        const std::vector<HWND>& hosted = manager_.nativeWindows_;
        for (size_t i = 0; i < hosted.size(); ++i) {
            // nativeWindows_ and nativeWindowControls_ are read as parallel vectors: the index of
            // the window gaining focus picks its host control.
            if (hosted[i] == gaining) {
                manager_.SetFocus(manager_.nativeWindowControls_[i], false);
                break;
            }
        }
        return false;
    }
    case WM_KEYDOWN: {
        CControlUI* focused = manager_.GetFocus();
        if (focused == nullptr) return false;
        manager_.Dispatch(focused, kEventKeyDown, wParam, lParam);
        // Whoever holds the focus after the key went down hears it come up; a control
        // deleted meanwhile is no longer focused.
        keyPressed_ = manager_.GetFocus();
        return true;
    }
    case WM_KEYUP:
        // A key-up with no recorded key-down is left to default processing; each recorded key-down
        // yields at most one key-up.
        if (keyPressed_ == nullptr) return false;
        manager_.Dispatch(keyPressed_, kEventKeyUp, wParam, lParam);
        keyPressed_ = nullptr;
        return true;
    case WM_CHAR:
        if (CControlUI* focused = manager_.GetFocus()) {
            manager_.Dispatch(focused, kEventChar, wParam, lParam);
            return true;
        }
        return false;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return Reflect(message, wParam, lParam, result);
    default:
        return false;
    }
}

}  // namespace SkinUI
