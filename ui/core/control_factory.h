#pragma once
// Markup element names and the control classes they create. The core knows "Control";
// every library of control classes registers its own through one explicit call,
// e.g. RegisterLayoutControls(), that the application makes before building its first
// window. No class registers itself from a static initialiser: the linker drops object
// files of a static library that nothing refers to, and their registration with them.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace SkinUI {

class CControlUI;

using ControlFactory = std::function<CControlUI*()>;

// Names are matched ignoring case; registering a name again replaces its factory, and
// registering a null factory removes the name.
void RegisterControlClass(const std::wstring& elementName, ControlFactory factory);

// A factory for a default-constructible control class.
template <typename Control>
ControlFactory FactoryOf() {
    return [] { return static_cast<CControlUI*>(new Control()); };
}

struct ControlClass {
    const wchar_t* elementName;
    ControlFactory factory;
};
// Registers a library's classes in one call:
//     RegisterControlClasses({{L"VerticalLayout", FactoryOf<CVerticalLayoutUI>()},
//                             {L"VBox", FactoryOf<CVerticalLayoutUI>()}});
void RegisterControlClasses(std::initializer_list<ControlClass> classes);
// A new control for the element name, or null when no class is registered for it.
CControlUI* CreateRegisteredControl(std::wstring_view elementName);

// The window's hook for element names the builder does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(std::wstring_view className) = 0;
};

}  // namespace SkinUI
