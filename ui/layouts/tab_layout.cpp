/*
 * A vertical layout that shows one page at a time. pages_ tracks the current index through adds,
 * inserts, removals and selection, and its answers decide which pages get hidden or shown. SetPos
 * places only the current page, using PlaceTabPage, plus any visible floating children. SelectItem
 * switches the visible page, moves focus when the layout is in the window's tree, and notifies
 * with the new and old index.
 */
#include "ui/layouts/tab_layout.h"

#include "ui/core/attribute_table.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {

std::wstring_view CTabLayoutUI::GetClass() const { return L"TabLayout"; }

void* CTabLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"TabLayout") return this;
    return CVerticalLayoutUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
    if (!CVerticalLayoutUI::Add(control)) return false;
    // The new page is hidden whenever pages_ answers true for its index and visibility.
    if (pages_.OnAppended(GetCount() - 1, control->IsVisible())) control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    if (pages_.OnInserted(index, control->IsVisible())) control->SetVisible(false);
    return true;
}

// Remove reaches this too, because the base Remove calls the virtual RemoveAt, so pages_ sees
// every single removal.
bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CVerticalLayoutUI::RemoveAt(index, doNotDestroy)) return false;
    switch (pages_.OnRemoved(index, GetCount())) {
    case TabPageIndex::Removal::ShowFirst:
        items_.front()->SetVisible(true);
        // The shown page changed, so the parent is asked to lay out again.
        RequestParentLayout();
        break;
    case TabPageIndex::Removal::NoneLeft:
        RequestParentLayout();
        break;
    case TabPageIndex::Removal::KeepShown:
        break;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // The base RemoveAll bypasses RemoveAt, so pages_ is reset here directly.
    pages_.Reset();
    CVerticalLayoutUI::RemoveAll();
    RequestParentLayout();
}

bool CTabLayoutUI::SelectItem(int index, bool notify) {
    if (index < 0 || index >= GetCount()) return false;
    // Selecting the current page succeeds without a notification or any focus change.
    if (index == pages_.Current()) return true;
    const int old = pages_.Current();
    pages_.Set(index);
    // Focus moves only in a tree the window shows: a tree still being built would leave
    // the manager pointing at controls it may never own.
    const bool inWindow = IsInWindowTree();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = items_[static_cast<size_t>(i)];
        // Every child's visibility is set, floating ones included, so only the selected index
        // stays visible.
        page->SetVisible(i == index);
        if (i == index && inWindow) page->SetFocus();
    }
    RequestParentLayout();
    if (manager_ != nullptr) {
        if (inWindow) manager_->FocusStart();
        // wParam carries the new index and lParam the old one. Nothing is sent without a manager.
        if (notify) SendNotify(Notify::kTabSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool notify) {
    const int index = GetItemIndex(control);
    return index >= 0 && SelectItem(index, notify);
}

void CTabLayoutUI::SetPos(RECT rect, bool needInvalidate) {
    // The vertical layout's SetPos is skipped, so no box arithmetic runs and UpdateScrollBars is
    // not called.
    CControlUI::SetPos(rect, needInvalidate);
    const RECT client = ClientArea();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = items_[static_cast<size_t>(i)];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            PlaceFloatingChild(i);
        } else if (i == pages_.Current()) {
            child->SetPos(ToRect(PlaceTabPage(ToIntRect(client), DescribeForLayoutOf(child))), false);
        }
    }
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    static const AttributeTable<CTabLayoutUI> table = {
        {L"selectedid",
         [](CTabLayoutUI& self, std::wstring_view v) {
             // An out-of-range index selects nothing, but the raw text is still stored as a custom
             // attribute.
             self.SelectItem(ParseInteger(v), true);
             self.AddCustomAttribute(L"selectedid", std::wstring(v));
         }},
    };
    if (!table.Apply(*this, name, value)) CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace SkinUI
