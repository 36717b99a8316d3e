#pragma once
// Which page of a tab layout is shown while pages are added, inserted and removed. Plain
// bookkeeping: the layout applies the answers (hide a page, show the first one).
namespace SkinUI {

class TabPageIndex {
public:
    static constexpr int kNone = -1;

    int Current() const noexcept { return current_; }
    void Set(int index) noexcept { current_ = index; }
    void Reset() noexcept { current_ = kNone; }

    // A page appended at index: the first visible one becomes current. True when the
    // new page must be hidden.
    bool OnAppended(int index, bool pageVisible) noexcept;
    // A page inserted at index: the current page keeps being current (its index moves
    // on when the page went in before or at it). True when the new page must be hidden,
    // which is always unless it became current.
    bool OnInserted(int index, bool pageVisible) noexcept;

    enum class Removal { KeepShown, ShowFirst, NoneLeft };
    // The page at index went; remaining pages are left. When the current page went, the
    // first remaining one takes its place.
    Removal OnRemoved(int index, int remaining) noexcept;

private:
    int current_ = kNone;
};

}  // namespace SkinUI
