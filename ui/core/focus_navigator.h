#pragma once
// The keyboard focus of one window: which control has it, the events and notifications a
// move sends, Tab order, and where the focus starts once a tree or a page is laid out.
#include <windows.h>

#include <vector>

namespace SkinUI {

class CControlUI;
class CWindowManagerUI;

class CFocusNavigator {
public:
    explicit CFocusNavigator(CWindowManagerUI& manager) noexcept : manager_(manager) {}
    CFocusNavigator(const CFocusNavigator&) = delete;
    CFocusNavigator& operator=(const CFocusNavigator&) = delete;

    CControlUI* Focused() const noexcept { return focused_; }
    // A focus given on purpose (by the program or a click) wins over a start focus still
    // waiting for the layout.
    void SetFocus(CControlUI* control, bool moveNativeFocus);
    // Moves the focus to the next (or previous) tab stop, wrapping around. Forward before
    // the tree is laid out, the move waits for the next paint.
    bool SetNextTabControl(bool forward);
    // The focus goes to where a new tree or page starts: its first visible tab stop
    // marked autofocus="true", else its first tab stop. Waits for the layout, since the
    // order depends on where the controls are.
    void FocusStart();
    // True while a move waits for a paint.
    bool IsFocusPending() const noexcept { return pending_ != PendingMove::None; }
    // Makes the move that waited for the layout.
    void RunPendingMove();
    // A new root is coming: the focused control of the old tree loses the focus, with its
    // events.
    void DropFocusOfOldRoot();
    // The start focus is set at the next paint, once the tree is laid out.
    void DeferFirstTabStop() noexcept { pending_ = PendingMove::Start; }
    // The control is going away.
    void Forget(const CControlUI* control) noexcept;

    // The window's tab stops in the order Tab visits them.
    std::vector<CControlUI*> TabOrder() const;

private:
    enum class PendingMove { None, Next, Start };

    void MoveFocus(CControlUI* control, bool moveNativeFocus);
    bool Defer(PendingMove move);

    CWindowManagerUI& manager_;
    CControlUI* focused_ = nullptr;
    PendingMove pending_ = PendingMove::None;
};

}  // namespace SkinUI
