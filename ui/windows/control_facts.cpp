#include "ui/windows/control_facts.h"

#include "ui/core/control.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {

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
    facts.isLabel = is(L"Label") || is(L"Text");
    facts.isTabLayout = is(L"TabLayout");
    facts.isContainer = is(L"IContainer");
    CControlUI* parent = control->GetParent();
    facts.isTabPage = parent != nullptr && parent->GetInterface(L"TabLayout") != nullptr;
    facts.hasPicture = !control->GetBkImage().empty();
    facts.enabled = control->IsEnabled();
    facts.visible = control->IsVisible();
    CWindowManagerUI* manager = control->GetManager();
    facts.focused = manager != nullptr && manager->GetFocus() == control;
    facts.tabStop = (control->GetInputFlags() & kInputTabStop) != 0;
    return facts;
}

std::wstring ValueOf(CControlUI* control, const ControlFacts& facts) {
    if (facts.isEdit && !facts.isPassword) return control->GetText();
    return L"";
}

}  // namespace SkinUI
