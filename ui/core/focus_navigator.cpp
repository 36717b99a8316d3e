/*
 * Tracks which control of one window holds the keyboard focus and moves it, sending a kill-focus
 * event and notification to the old control and a set-focus event and notification to the new one.
 * Tab order comes from a visit of the root's visible, enabled controls, filtered to tab stops,
 * with caption-strip controls moved to the end. Moves that depend on positions (a start focus, a
 * forward Tab) wait in pending_ while the manager still has layout to do, and RunPendingMove makes
 * them later. A Start waiting there is never replaced by Next.
 */
#include "ui/core/focus_navigator.h"

#include <algorithm>

#include "ui/core/control.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Appends each visited control to the vector passed through data.
CControlUI* CollectControl(CControlUI* control, void* data) {
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

bool IsTabStop(const CControlUI* control) {
    return control->IsVisible() && control->IsEnabled() && (control->GetInputFlags() & kInputTabStop) != 0;
}

bool IsAutofocus(const CControlUI* control) {
    const std::wstring* mark = control->GetCustomAttribute(L"autofocus");
    return mark != nullptr && *mark == L"true";
}

// Title buttons (minimise, close, back) sit in the caption strip, first in the markup
// because the strip is drawn first; a keyboard user wants the page's own controls first.
bool LiesInCaption(const CControlUI* control, const RECT& caption) {
    // A caption whose bottom is at or above 0 counts as no caption strip. A control belongs to the
    // strip when its vertical midpoint is above the strip's bottom: top 4 and bottom 28 give 16,
    // which is inside a strip ending at 30.
    if (caption.bottom <= 0) return false;
    const RECT& pos = control->GetPos();
    return (pos.top + pos.bottom) / 2 < caption.bottom;
}

}  // namespace

std::vector<CControlUI*> CFocusNavigator::TabOrder() const {
    std::vector<CControlUI*> controls;
    CControlUI* root = manager_.GetRoot();
    if (root == nullptr) return controls;
    root->VisitControls(CollectControl, &controls, kFindVisible | kFindEnabled | kFindMeFirst);
    controls.erase(std::remove_if(controls.begin(), controls.end(), [](CControlUI* c) { return !IsTabStop(c); }),
                   controls.end());
    const RECT caption = manager_.GetCaptionRect();
    // stable_partition keeps the markup order within each group, so [close, edit, ok] with close
    // in the caption becomes [edit, ok, close].
    std::stable_partition(controls.begin(), controls.end(),
                          [&](const CControlUI* c) { return !LiesInCaption(c, caption); });
    return controls;
}

void CFocusNavigator::SetFocus(CControlUI* control, bool moveNativeFocus) {
    MoveFocus(control, moveNativeFocus);
    // The waiting start focus is cancelled only when the focus really landed on control and
    // control is a tab stop; focusing anything else leaves the start focus to run at the next
    // paint.
    if (pending_ == PendingMove::Start && focused_ != nullptr && focused_ == control && IsTabStop(control)) {
        pending_ = PendingMove::None;
    }
}

void CFocusNavigator::MoveFocus(CControlUI* control, bool moveNativeFocus) {
    HWND hwnd = manager_.GetWindow();
    if (moveNativeFocus && ::GetFocus() != hwnd && control != focused_ && !manager_.IsNoActivate()) ::SetFocus(hwnd);
    if (control == focused_) return;
    if (focused_ != nullptr) {
        CControlUI* old = focused_;
        // focused_ is cleared before the old control hears of the change, so Focused() reads null
        // while it handles its kill-focus event.
        focused_ = nullptr;
        // The old control hears who takes the focus from it.
        ControlEvent event = manager_.MakeEvent(kEventKillFocus, control);
        old->DispatchEvent(event);
        manager_.SendNotification(old, Notify::kKillFocus);
    }
    // A null, foreign, hidden or disabled target leaves no control focused once the old one has
    // lost the focus.
    if (control == nullptr || control->GetManager() != &manager_ || !control->IsVisible() || !control->IsEnabled()) {
        return;
    }
    focused_ = control;
    manager_.Dispatch(control, kEventSetFocus);
    manager_.SendNotification(control, Notify::kSetFocus);
}

bool CFocusNavigator::Defer(PendingMove move) {
    if (!manager_.IsLayoutPending()) return false;
    // A start focus already asked for stays the goal: a Tab pressed before the page was
    // even laid out is dropped rather than moving past the page's primary action.
    if (pending_ != PendingMove::Start) pending_ = move;
    manager_.Invalidate();
    return true;
}

bool CFocusNavigator::SetNextTabControl(bool forward) {
    if (manager_.GetRoot() == nullptr) return false;
    if (forward && Defer(PendingMove::Next)) return true;
    pending_ = PendingMove::None;
    const std::vector<CControlUI*> controls = TabOrder();
    if (controls.empty()) return true;
    const auto current = std::find(controls.begin(), controls.end(), focused_);
    CControlUI* next;
    if (current == controls.end()) {
        next = forward ? controls.front() : controls.back();
    } else {
        const size_t index = static_cast<size_t>(current - controls.begin());
        const size_t count = controls.size();
        // Wraps both ways: with 3 stops, forward from index 2 gives 0, and backward from index 0
        // gives (0 + 3 - 1) % 3 = 2.
        next = controls[forward ? (index + 1) % count : (index + count - 1) % count];
    }
    MoveFocus(next, true);
    return true;
}

void CFocusNavigator::FocusStart() {
    if (manager_.GetRoot() == nullptr) return;
    pending_ = PendingMove::Start;
    if (Defer(PendingMove::Start)) return;
    pending_ = PendingMove::None;
    const std::vector<CControlUI*> controls = TabOrder();
    if (controls.empty()) return;
    const auto marked = std::find_if(controls.begin(), controls.end(), IsAutofocus);
    MoveFocus(marked != controls.end() ? *marked : controls.front(), true);
}

void CFocusNavigator::RunPendingMove() {
    switch (pending_) {
    case PendingMove::Next:
        SetNextTabControl(true);
        break;
    case PendingMove::Start:
        FocusStart();
        break;
    case PendingMove::None:
        break;
    }
}

void CFocusNavigator::DropFocusOfOldRoot() {
    HWND hwnd = manager_.GetWindow();
    if (::GetFocus() != hwnd && focused_ != nullptr && !manager_.IsNoActivate()) ::SetFocus(hwnd);
    // Unlike MoveFocus, focused_ still names the old control while its event and notification run,
    // and is cleared only afterwards.
    if (focused_ != nullptr) {
        CControlUI* old = focused_;
        manager_.Dispatch(old, kEventKillFocus);
        manager_.SendNotification(old, Notify::kKillFocus);
        focused_ = nullptr;
    }
}

void CFocusNavigator::Forget(const CControlUI* control) noexcept {
    if (control == focused_) focused_ = nullptr;
}

}  // namespace SkinUI
