/*
 * Keeps one table from lower-cased element names to factories, held in a function-local static
 * map, so it exists before the first registration whatever order static initialisers run in.
 * Registering, removing and creating all go through that map, and only "control" is in it until
 * something registers more.
 */
#include "ui/core/control_factory.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "ui/core/control.h"

namespace SkinUI {
namespace {

// Folds only ASCII A to Z, so "Control" and "CONTROL" meet but accented capitals stay as they are.
std::wstring LowerCase(std::wstring_view text) {
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; });
    return lower;
}

std::map<std::wstring, ControlFactory>& Factories() {
    static std::map<std::wstring, ControlFactory> factories = {
        {L"control", [] { return new CControlUI(); }},
    };
    return factories;
}

}  // namespace

void RegisterControlClass(const std::wstring& elementName, ControlFactory factory) {
    if (factory) {
        Factories()[LowerCase(elementName)] = std::move(factory);
    } else {
        Factories().erase(LowerCase(elementName));
    }
}

void RegisterControlClasses(std::initializer_list<ControlClass> classes) {
    for (const ControlClass& each : classes) RegisterControlClass(each.elementName, each.factory);
}

CControlUI* CreateRegisteredControl(std::wstring_view elementName) {
    const auto found = Factories().find(LowerCase(elementName));
    return found != Factories().end() && found->second ? found->second() : nullptr;
}

}  // namespace SkinUI
