#include "ui/controls/control_classes.h"

#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/label.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/core/control_factory.h"

namespace SkinUI {

void RegisterStandardControls() {
    RegisterControlClass(L"Label", [] { return new CLabelUI(); });
    RegisterControlClass(L"Button", [] { return new CButtonUI(); });
    RegisterControlClass(L"Option", [] { return new COptionUI(); });
    RegisterControlClass(L"CheckBox", [] { return new CCheckBoxUI(); });
    RegisterControlClass(L"Progress", [] { return new CProgressUI(); });
    RegisterControlClass(L"Edit", [] { return new CEditUI(); });
}

}  // namespace SkinUI
