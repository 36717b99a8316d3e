/*
 * Turns a framework control into the flags and value text the accessibility layer reports. FactsOf
 * asks each kind question both by class name and by interface, so derived classes count as their
 * base. It then reads kind-specific state through the control's own interface pointer, and last
 * the general state every control has. ValueOf reuses those facts, so FactsOf must run first for
 * the same control.
 */
#include "ui/windows/control_facts.h"

#include "ui/controls/combo.h"
#include "ui/controls/edit.h"
#include "ui/controls/list_label_element.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Gives null when the control lacks that interface, so each caller's branch runs only for that
// kind; the caller must pair Control with the interface name that returns it.
template <typename Control>
Control* As(CControlUI* control, const wchar_t* interfaceName) {
    return static_cast<Control*>(control->GetInterface(interfaceName));
}

}  // namespace

ControlFacts FactsOf(CControlUI* control) {
    ControlFacts facts;
    // The class itself, or a class derived from it.
    const auto is = [control](const wchar_t* name) {
        return EqualsIgnoringCase(control->GetClass(), name) || control->GetInterface(name) != nullptr;
    };
    facts.isCheckBox = is(L"CheckBox");
    facts.isOption = is(L"Option");
    facts.isButton = is(L"Button");
    facts.isProgress = is(L"Progress");
    facts.isEdit = is(L"Edit");
    facts.isCombo = is(L"Combo");
    facts.isListItem = is(L"ListLabelElement");
    // Buttons, progress bars and edit boxes derive from the label class; only plain text
    // counts as a label here (a label is read-only text, a button or edit box is not).
    facts.isLabel = (is(L"Label") || is(L"Text")) && !facts.isButton && !facts.isProgress && !facts.isEdit &&
                    !facts.isListItem;
    facts.isTabLayout = is(L"TabLayout");
    // A combo box also answers to IContainer; it is excluded so that only containers other than
    // combos are flagged.
    facts.isContainer = is(L"IContainer") && !facts.isCombo;
    // selected may be written twice: for a control that is both an option and a list item, the
    // list item's state wins because that branch runs later.
    if (const auto* option = As<COptionUI>(control, L"Option")) {
        facts.inOptionGroup = !option->GetGroup().empty();
        facts.selected = option->IsSelected();
    }
    if (const auto* combo = As<CComboUI>(control, L"Combo")) facts.expanded = combo->IsDropped();
    if (const auto* item = As<CListLabelElementUI>(control, L"ListLabelElement")) {
        facts.selected = item->IsSelected();
        const CComboUI* owner = item->GetOwner();
        // An item with no owning combo counts as being in a closed list, the same as one whose
        // combo is not dropped.
        facts.inClosedList = owner == nullptr || !owner->IsDropped();
    }
    if (const auto* edit = As<CEditUI>(control, L"Edit")) {
        facts.isPassword = edit->IsPasswordMode();
        facts.readOnly = edit->IsReadOnly();
    }
    CControlUI* parent = control->GetParent();
    // Any child of a tab layout counts as a tab page, whatever its own class.
    facts.isTabPage = parent != nullptr && parent->GetInterface(L"TabLayout") != nullptr;
    facts.hasPicture = !control->GetBkImage().empty();
    facts.enabled = control->IsEnabled();
    facts.visible = control->IsVisible();
    CWindowManagerUI* manager = control->GetManager();
    facts.focused = manager != nullptr && manager->GetFocus() == control;
    // Read from the input flags alone, independent of enabled or visible.
    facts.tabStop = (control->GetInputFlags() & kInputTabStop) != 0;
    return facts;
}

std::wstring ValueOf(CControlUI* control, const ControlFacts& facts) {
    // Order matters: a password edit skips this line and, being neither a combo nor a progress
    // bar, falls through to the empty string.
    if (facts.isEdit && !facts.isPassword) return control->GetText();
    // Combo text goes through ResolveTextReferences before it is announced; edit text is returned
    // as stored.
    if (facts.isCombo) return ResolveTextReferences(control->GetText());
    // Detected by interface rather than facts.isProgress, so a class-name match without the
    // interface yields an empty value.
    if (const auto* progress = As<CProgressUI>(control, L"Progress")) return std::to_wstring(progress->GetValue());
    return L"";
}

}  // namespace SkinUI
