#pragma once
// The keyboard focus of one window: which control has it, the events and notifications a
// move sends, Tab order, and the first tab stop focused once the first layout is done.
#include <windows.h>

namespace SkinUI {

class CControlUI;
class CWindowManagerUI;

class CFocusNavigator {
public:
    explicit CFocusNavigator(CWindowManagerUI& manager) noexcept : manager_(manager) {}
    CFocusNavigator(const CFocusNavigator&) = delete;
    CFocusNavigator& operator=(const CFocusNavigator&) = delete;

    CControlUI* Focused() const noexcept { return focused_; }
    void SetFocus(CControlUI* control, bool moveNativeFocus);
    // Moves the focus to the next (or previous) tab stop, wrapping around. Forward before
    // the tree is laid out, the move waits for the next paint.
    bool SetNextTabControl(bool forward);
    // True while a deferred move to the first tab stop waits for a paint.
    bool IsFocusPending() const noexcept { return focusNeeded_; }
    // A new root is coming: the focused control of the old tree loses the focus, with its
    // events.
    void DropFocusOfOldRoot();
    // The first tab stop gets the focus at the next paint, once the tree is laid out.
    void DeferFirstTabStop() noexcept { focusNeeded_ = true; }
    // The control is going away.
    void Forget(const CControlUI* control) noexcept;

private:
    CWindowManagerUI& manager_;
    CControlUI* focused_ = nullptr;
    bool focusNeeded_ = false;
};

}  // namespace SkinUI
