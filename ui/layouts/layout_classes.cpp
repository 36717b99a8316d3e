/*
 * Maps markup class names to factories for the container classes, with VBox and HBox as second
 * names for the vertical and horizontal layouts.
 */
#include "ui/layouts/layout_classes.h"

#include "ui/core/control_factory.h"
#include "ui/layouts/box_layouts.h"
#include "ui/layouts/container.h"
#include "ui/layouts/tab_layout.h"

namespace SkinUI {

void RegisterLayoutControls() {
    RegisterControlClasses({
        {L"Container", FactoryOf<CContainerUI>()},
        {L"VerticalLayout", FactoryOf<CVerticalLayoutUI>()},
        {L"VBox", FactoryOf<CVerticalLayoutUI>()},
        {L"HorizontalLayout", FactoryOf<CHorizontalLayoutUI>()},
        {L"HBox", FactoryOf<CHorizontalLayoutUI>()},
        {L"TabLayout", FactoryOf<CTabLayoutUI>()},
    });
}

}  // namespace SkinUI
