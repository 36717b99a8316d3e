/*
 * Turns plain facts about a control into what a screen reader is told. RoleOf tests the facts in a
 * fixed order and takes the first match. StateOf ORs state bits together. DefaultActionOf picks
 * its verb from the role that RoleOf returns. AccessibleNameOf chooses between the control's text,
 * tool tip and markup name.
 */
#include "ui/windows/accessible_traits.h"

namespace SkinUI {

// The first matching fact wins, so the order matters. A control with both isCheckBox and isButton
// set reports CheckButton. A tab page reports PropertyPage whatever else is true of it.
AccessibleRole RoleOf(const ControlFacts& facts) {
    if (facts.isTabPage) return AccessibleRole::PropertyPage;
    if (facts.isCombo) return AccessibleRole::ComboBox;
    if (facts.isListItem) return AccessibleRole::ListItem;
    if (facts.isCheckBox) return AccessibleRole::CheckButton;
    if (facts.isOption) return facts.inOptionGroup ? AccessibleRole::RadioButton : AccessibleRole::CheckButton;
    if (facts.isButton) return AccessibleRole::PushButton;
    if (facts.isProgress) return AccessibleRole::ProgressBar;
    if (facts.isEdit) return AccessibleRole::EditableText;
    if (facts.isLabel) return AccessibleRole::StaticText;
    if (facts.isTabLayout) return AccessibleRole::PageTabList;
    if (facts.isContainer) return AccessibleRole::Grouping;
    return facts.hasPicture ? AccessibleRole::Graphic : AccessibleRole::Whitespace;
}

uint32_t StateOf(const ControlFacts& facts) {
    uint32_t state = 0;
    if (!facts.enabled) state |= AccessibleState::kUnavailable;
    if (!facts.visible) state |= AccessibleState::kInvisible;
    if ((facts.isOption || facts.isCheckBox) && facts.selected) state |= AccessibleState::kChecked;
    // A tab stop that is disabled or hidden gets no focusable bit.
    if (facts.tabStop && facts.enabled && facts.visible) state |= AccessibleState::kFocusable;
    if (facts.focused) state |= AccessibleState::kFocused;
    if (facts.isPassword) state |= AccessibleState::kProtected;
    if (facts.isCombo) state |= facts.expanded ? AccessibleState::kExpanded : AccessibleState::kCollapsed;
    if (facts.isListItem) {
        state |= AccessibleState::kSelectable;
        if (facts.selected) state |= AccessibleState::kSelected;
        // An item of a closed list is marked invisible even when its own visible fact is true.
        if (facts.inClosedList) state |= AccessibleState::kInvisible;
    }
    if (facts.isLabel || facts.isProgress || facts.readOnly) state |= AccessibleState::kReadOnly;
    return state;
}

std::wstring_view DefaultActionOf(const ControlFacts& facts) {
    // The verb follows the role, not the facts. An option outside a group, whose role is
    // CheckButton, therefore gets Check or Uncheck just like a check box.
    switch (RoleOf(facts)) {
    case AccessibleRole::PushButton: return L"Press";
    case AccessibleRole::RadioButton: return L"Check";
    case AccessibleRole::CheckButton: return facts.selected ? L"Uncheck" : L"Check";
    case AccessibleRole::ComboBox: return facts.expanded ? L"Close" : L"Open";
    case AccessibleRole::ListItem: return L"Select";
    default: return L"";
    }
}

std::wstring AccessibleNameOf(const ControlFacts& facts, const std::wstring& text, const std::wstring& toolTip,
                              const std::wstring& controlName) {
    // An edit box's text is what the user typed (maybe a password): it is its value,
    // never its name.
    if (!facts.isEdit && !facts.isCombo && !text.empty()) return text;
    if (!toolTip.empty()) return toolTip;
    return controlName;
}

}  // namespace SkinUI
