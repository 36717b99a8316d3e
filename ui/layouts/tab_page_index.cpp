#include "ui/layouts/tab_page_index.h"

namespace SkinUI {

bool TabPageIndex::OnAppended(int index, bool pageVisible) noexcept {
    if (current_ == kNone && pageVisible) {
        current_ = index;
        return false;
    }
    return true;
}

bool TabPageIndex::OnInserted(int index, bool pageVisible) noexcept {
    if (current_ == kNone && pageVisible) {
        current_ = index;
        return false;
    }
    // A page that does not become current is hidden, wherever it goes in: a second
    // visible page would be found by hit-testing and Tab although it is never placed.
    if (current_ != kNone && current_ >= index) ++current_;
    return true;
}

TabPageIndex::Removal TabPageIndex::OnRemoved(int index, int remaining) noexcept {
    if (index == current_) {
        if (remaining > 0) {
            current_ = 0;
            return Removal::ShowFirst;
        }
        current_ = kNone;
        return Removal::NoneLeft;
    }
    if (index < current_) --current_;
    return Removal::KeepShown;
}

}  // namespace SkinUI
