/*
 * An item of a combo box's drop list. It finds its combo through its parent, reports whether it is
 * the combo's current selection and, when activated, asks that combo to pick it.
 */
#include "ui/controls/list_label_element.h"

#include "ui/controls/combo.h"

namespace SkinUI {

std::wstring_view CListLabelElementUI::GetClass() const { return L"ListLabelElement"; }

void* CListLabelElementUI::GetInterface(std::wstring_view name) {
    if (name == L"ListLabelElement" || name == L"ListItem") return this;
    return CLabelUI::GetInterface(name);
}

CComboUI* CListLabelElementUI::GetOwner() const {
    return parent_ != nullptr ? static_cast<CComboUI*>(parent_->GetInterface(L"Combo")) : nullptr;
}

bool CListLabelElementUI::IsSelected() const {
    const CComboUI* owner = GetOwner();
    // A current selection below 0 means no item is picked.
    return owner != nullptr && owner->GetCurSel() >= 0 && owner->GetItemAt(owner->GetCurSel()) == this;
}

bool CListLabelElementUI::Activate() {
    CComboUI* owner = GetOwner();
    // The label's own Activate runs first, even with no owner. Only after it succeeds must the
    // owner exist and be enabled.
    if (!CLabelUI::Activate() || owner == nullptr || !owner->IsEnabled()) return false;
    owner->PickItem(owner->GetItemIndex(this));
    return true;
}

}  // namespace SkinUI
