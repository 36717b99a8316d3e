#pragma once
// Turns the native messages of one window into control events: the mouse (hot, pushed
// and captured controls, hover, leave, wheel, context menu), the keyboard (keys, Tab,
// shortcuts), the cursor, timers, and the reflection of child-window messages.
#include <windows.h>

#include <vector>

namespace SkinUI {

class CControlUI;
class CWindowManagerUI;

class CMessageTranslator {
public:
    explicit CMessageTranslator(CWindowManagerUI& manager) noexcept : manager_(manager) {}
    CMessageTranslator(const CMessageTranslator&) = delete;
    CMessageTranslator& operator=(const CMessageTranslator&) = delete;

    // True when the message was handled; result is then the window procedure's answer.
    bool Translate(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // What the message loop offers before dispatching (Tab, Alt shortcuts, system keys);
    // true means it was consumed.
    bool PreTranslate(UINT message, WPARAM wParam, LPARAM lParam);

    POINT LastMousePos() const noexcept { return lastMouse_; }
    void RememberMousePos(POINT point) noexcept { lastMouse_ = point; }

    void AddMouseLeaveNeeded(CControlUI* control);
    bool RemoveMouseLeaveNeeded(CControlUI* control);

    // A new root: nothing of the old tree stays hot, pushed or key-pressed.
    void ResetForNewRoot() noexcept;
    // The control is going away; a press it held ends, releasing the mouse.
    void Forget(const CControlUI* control);

private:
    // A button went down at lParam: the window takes the focus, and the control there
    // is returned if it belongs to this window.
    CControlUI* ControlUnderButton(LPARAM lParam);
    void OnMouseMove(POINT point, WPARAM wParam, LPARAM lParam);
    void OnMouseHover(POINT point, WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    bool OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnClose();
    bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnShortcut(wchar_t character);
    void ArmMouseTracking();
    void TakeNativeFocus();
    void ReleaseMouseCapture();
    bool IsOwnChildWindow(HWND window) const;

    CWindowManagerUI& manager_;
    CControlUI* hot_ = nullptr;
    CControlUI* pushed_ = nullptr;
    CControlUI* keyPressed_ = nullptr;
    POINT lastMouse_{-1, -1};
    bool mouseTracking_ = false;
    bool mouseCaptured_ = false;
    std::vector<CControlUI*> mouseLeaveNeeded_;
};

}  // namespace SkinUI
