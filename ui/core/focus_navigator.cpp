#include "ui/core/focus_navigator.h"

#include <algorithm>
#include <vector>

#include "ui/core/control.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

CControlUI* CollectControl(CControlUI* control, void* data) {
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

bool IsTabStop(const CControlUI* control) {
    return control->IsVisible() && control->IsEnabled() && (control->GetInputFlags() & kInputTabStop) != 0;
}

}  // namespace

void CFocusNavigator::SetFocus(CControlUI* control, bool moveNativeFocus) {
    HWND hwnd = manager_.GetWindow();
    if (moveNativeFocus && ::GetFocus() != hwnd && control != focused_ && !manager_.IsNoActivate()) ::SetFocus(hwnd);
    if (control == focused_) return;
    if (focused_ != nullptr) {
        CControlUI* old = focused_;
        focused_ = nullptr;
        // The old control hears who takes the focus from it.
        ControlEvent event = manager_.MakeEvent(kEventKillFocus, control);
        old->DispatchEvent(event);
        manager_.SendNotification(old, Notify::kKillFocus);
    }
    if (control == nullptr || control->GetManager() != &manager_ || !control->IsVisible() || !control->IsEnabled()) {
        return;
    }
    focused_ = control;
    manager_.Dispatch(control, kEventSetFocus);
    manager_.SendNotification(control, Notify::kSetFocus);
}

bool CFocusNavigator::SetNextTabControl(bool forward) {
    CControlUI* root = manager_.GetRoot();
    if (root == nullptr) return false;
    if (forward && manager_.IsLayoutPending()) {
        focusNeeded_ = true;
        manager_.Invalidate();
        return true;
    }
    focusNeeded_ = false;
    std::vector<CControlUI*> controls;
    root->VisitControls(CollectControl, &controls, kFindVisible | kFindEnabled | kFindMeFirst);
    controls.erase(std::remove_if(controls.begin(), controls.end(), [](CControlUI* c) { return !IsTabStop(c); }),
                   controls.end());
    if (controls.empty()) return true;
    const auto current = std::find(controls.begin(), controls.end(), focused_);
    CControlUI* next;
    if (current == controls.end()) {
        next = forward ? controls.front() : controls.back();
    } else {
        const size_t index = static_cast<size_t>(current - controls.begin());
        const size_t count = controls.size();
        next = controls[forward ? (index + 1) % count : (index + count - 1) % count];
    }
    SetFocus(next, true);
    return true;
}

void CFocusNavigator::DropFocusOfOldRoot() {
    HWND hwnd = manager_.GetWindow();
    if (::GetFocus() != hwnd && focused_ != nullptr && !manager_.IsNoActivate()) ::SetFocus(hwnd);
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
