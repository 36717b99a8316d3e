#pragma once
// Markup attribute handlers of a control class, looked up by attribute name.
//
// Every control class keeps one table of the attributes it adds and, in its
// SetAttribute override, hands every other name to its base class:
//
//     void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
//         static const AttributeTable<CLabelUI> table = {
//             {L"textcolor", [](CLabelUI& self, std::wstring_view v) { self.SetTextColor(ParseColor(v)); }},
//             {L"font", [](CLabelUI& self, std::wstring_view v) { self.SetFont(ParseInteger(v)); }},
//         };
//         if (!table.Apply(*this, name, value)) CControlUI::SetAttribute(name, value);
//     }
//
// Handlers are capture-less lambdas written inside the member function, so they may use
// the class's protected members. Names match exactly (case-sensitive). A derived table
// may list a base's name again to replace its handling. The chain ends in CControlUI,
// which keeps a name that no class knows as a custom attribute.
#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

namespace SkinUI {

template <typename Control>
class AttributeTable {
public:
    using Handler = void (*)(Control& control, std::wstring_view value);

    // The names must outlive the table: string literals.
    AttributeTable(std::initializer_list<std::pair<const std::wstring_view, Handler>> handlers)
        : handlers_(handlers) {}

    // False when the name is not in this table.
    bool Apply(Control& control, std::wstring_view name, std::wstring_view value) const {
        const auto found = handlers_.find(name);
        if (found == handlers_.end()) return false;
        found->second(control, value);
        return true;
    }

    bool Contains(std::wstring_view name) const { return handlers_.find(name) != handlers_.end(); }

private:
    std::map<std::wstring_view, Handler, std::less<>> handlers_;
};

}  // namespace SkinUI
