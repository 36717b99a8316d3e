/*
 * Registers the markup tag names of the standard controls, each mapped to a factory that creates
 * its class.
 */
#include "ui/controls/control_classes.h"

#include "ui/controls/button.h"
#include "ui/controls/combo.h"
#include "ui/controls/edit.h"
#include "ui/controls/label.h"
#include "ui/controls/list_label_element.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/core/control_factory.h"

namespace SkinUI {

void RegisterStandardControls() {
    // "Combo" and "ComboBox" are two names for the same class. ListLabelElement is the element
    // that a combo's markup children use for its items.
    RegisterControlClasses({
        {L"Label", FactoryOf<CLabelUI>()},
        {L"Button", FactoryOf<CButtonUI>()},
        {L"Option", FactoryOf<COptionUI>()},
        {L"CheckBox", FactoryOf<CCheckBoxUI>()},
        {L"Progress", FactoryOf<CProgressUI>()},
        {L"Edit", FactoryOf<CEditUI>()},
        {L"Combo", FactoryOf<CComboUI>()},
        {L"ComboBox", FactoryOf<CComboUI>()},
        {L"ListLabelElement", FactoryOf<CListLabelElementUI>()},
    });
}

}  // namespace SkinUI
