#include "tools/ui_automation/accessible_node.h"

#include <utility>

namespace Tools {
namespace {

struct NamedValue {
    LONG value;
    const wchar_t* name;
};

// Fixed English names: the system's own role texts follow the display language.
constexpr NamedValue kRoles[] = {
    {ROLE_SYSTEM_CLIENT, L"client"},           {ROLE_SYSTEM_WINDOW, L"window"},
    {ROLE_SYSTEM_GROUPING, L"grouping"},       {ROLE_SYSTEM_PROPERTYPAGE, L"property page"},
    {ROLE_SYSTEM_GRAPHIC, L"graphic"},         {ROLE_SYSTEM_STATICTEXT, L"static text"},
    {ROLE_SYSTEM_TEXT, L"editable text"},      {ROLE_SYSTEM_PUSHBUTTON, L"push button"},
    {ROLE_SYSTEM_CHECKBUTTON, L"check button"}, {ROLE_SYSTEM_RADIOBUTTON, L"radio button"},
    {ROLE_SYSTEM_PROGRESSBAR, L"progress bar"}, {ROLE_SYSTEM_WHITESPACE, L"white space"},
    {ROLE_SYSTEM_PAGETABLIST, L"page tab list"}, {ROLE_SYSTEM_PAGETAB, L"page tab"},
    {ROLE_SYSTEM_TITLEBAR, L"title bar"},      {ROLE_SYSTEM_SCROLLBAR, L"scroll bar"},
    {ROLE_SYSTEM_COMBOBOX, L"combo box"},      {ROLE_SYSTEM_LISTITEM, L"list item"},
};

constexpr NamedValue kStates[] = {
    {STATE_SYSTEM_UNAVAILABLE, L"unavailable"}, {STATE_SYSTEM_SELECTED, L"selected"},
    {STATE_SYSTEM_FOCUSED, L"focused"},         {STATE_SYSTEM_PRESSED, L"pressed"},
    {STATE_SYSTEM_CHECKED, L"checked"},         {STATE_SYSTEM_READONLY, L"read only"},
    {STATE_SYSTEM_HOTTRACKED, L"hot"},          {STATE_SYSTEM_INVISIBLE, L"invisible"},
    {STATE_SYSTEM_OFFSCREEN, L"offscreen"},     {STATE_SYSTEM_FOCUSABLE, L"focusable"},
    {STATE_SYSTEM_PROTECTED, L"protected"},     {STATE_SYSTEM_SELECTABLE, L"selectable"},
    {STATE_SYSTEM_SIZEABLE, L"sizeable"},       {STATE_SYSTEM_MOVEABLE, L"moveable"},
    {STATE_SYSTEM_EXPANDED, L"expanded"},       {STATE_SYSTEM_COLLAPSED, L"collapsed"},
};

VARIANT ChildVariant(LONG id) {
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// A text property: through the interface, else by dispatch id (some cross-process
// proxies lose a BSTR returned through the vtable but carry one inside a VARIANT).
using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
std::wstring ReadText(IAccessible* object, LONG childId, TextGetter getter, DISPID member) {
    VARIANT child = ChildVariant(childId);
    BSTR text = nullptr;
    std::wstring result;
    if (SUCCEEDED((object->*getter)(child, &text)) && text != nullptr) result.assign(text, ::SysStringLen(text));
    ::SysFreeString(text);
    if (!result.empty()) return result;
    DISPPARAMS params{&child, nullptr, 1, 0};
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &value,
                                 nullptr, nullptr)) &&
        value.vt == VT_BSTR && value.bstrVal != nullptr) {
        result.assign(value.bstrVal, ::SysStringLen(value.bstrVal));
    }
    ::VariantClear(&value);
    return result;
}

void ReadProperties(AccessibleNode& node) {
    const VARIANT child = ChildVariant(node.childId);
    node.name = ReadText(node.object, node.childId, &IAccessible::get_accName, DISPID_ACC_NAME);
    node.value = ReadText(node.object, node.childId, &IAccessible::get_accValue, DISPID_ACC_VALUE);
    node.action = ReadText(node.object, node.childId, &IAccessible::get_accDefaultAction, DISPID_ACC_DEFAULTACTION);
    VARIANT result;
    ::VariantInit(&result);
    if (SUCCEEDED(node.object->get_accRole(child, &result)) && result.vt == VT_I4) node.role = result.lVal;
    ::VariantClear(&result);
    if (SUCCEEDED(node.object->get_accState(child, &result)) && result.vt == VT_I4) node.state = result.lVal;
    ::VariantClear(&result);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(node.object->accLocation(&left, &top, &width, &height, child))) {
        node.rect = {left, top, width, height};
    }
}

void ReadBelow(IAccessible* object, int depth, std::vector<AccessibleNode>& nodes) {
    LONG count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0) return;
    std::vector<VARIANT> children(static_cast<size_t>(count));
    LONG obtained = 0;
    if (FAILED(::AccessibleChildren(object, 0, count, children.data(), &obtained))) return;
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<size_t>(i)];
        AccessibleNode node;
        node.depth = depth;
        if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
            IAccessible* element = nullptr;
            if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&element)))) {
                node.object = element;
            }
        } else if (child.vt == VT_I4) {
            object->AddRef();
            node.object = object;
            node.childId = child.lVal;
        }
        ::VariantClear(&child);
        if (node.object == nullptr) continue;
        ReadProperties(node);
        IAccessible* below = node.childId == CHILDID_SELF ? node.object : nullptr;
        nodes.push_back(std::move(node));
        if (below != nullptr) ReadBelow(below, depth + 1, nodes);
    }
}

std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            quoted += L'\\';
            quoted += c;
        } else if (c == L'\n') {
            quoted += L"\\n";
        } else if (c == L'\r') {
            quoted += L"\\r";
        } else {
            quoted += c;
        }
    }
    return quoted + L"\"";
}

}  // namespace

AccessibleNode::AccessibleNode(AccessibleNode&& other) noexcept { *this = std::move(other); }

AccessibleNode& AccessibleNode::operator=(AccessibleNode&& other) noexcept {
    if (this != &other) {
        if (object != nullptr) object->Release();
        object = std::exchange(other.object, nullptr);
        childId = other.childId;
        depth = other.depth;
        name = std::move(other.name);
        role = other.role;
        state = other.state;
        value = std::move(other.value);
        action = std::move(other.action);
        rect = other.rect;
    }
    return *this;
}

AccessibleNode::~AccessibleNode() {
    if (object != nullptr) object->Release();
}

std::vector<AccessibleNode> ReadAccessibleTree(HWND window) {
    std::vector<AccessibleNode> nodes;
    IAccessible* client = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&client))) ||
        client == nullptr) {
        return nodes;
    }
    AccessibleNode root;
    root.object = client;
    ReadProperties(root);
    nodes.push_back(std::move(root));
    ReadBelow(client, 1, nodes);
    return nodes;
}

std::wstring RoleName(LONG role) {
    for (const NamedValue& known : kRoles) {
        if (known.value == role) return known.name;
    }
    return L"role " + std::to_wstring(role);
}

std::wstring StateNames(LONG state) {
    std::wstring names;
    for (const NamedValue& known : kStates) {
        if ((state & known.value) == 0) continue;
        if (!names.empty()) names += L',';
        names += known.name;
    }
    return names;
}

std::wstring FormatNode(const AccessibleNode& node) {
    const RECT& r = node.rect;
    return std::wstring(static_cast<size_t>(node.depth) * 2, L' ') + L"role=" + Quoted(RoleName(node.role)) +
           L" name=" + Quoted(node.name) + L" state=" + Quoted(StateNames(node.state)) + L" value=" +
           Quoted(node.value) + L" action=" + Quoted(node.action) + L" rect=\"" + std::to_wstring(r.left) + L"," +
           std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom) + L"\"";
}

HRESULT DoDefaultAction(const AccessibleNode& node) {
    return node.object->accDoDefaultAction(ChildVariant(node.childId));
}

// Through the interface, and where the text did not arrive (the proxies that lose
// strings), again by dispatch id with the text inside a VARIANT.
HRESULT SetValue(const AccessibleNode& node, const std::wstring& value) {
    VARIANT child = ChildVariant(node.childId);
    BSTR text = ::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    if (text == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = node.object->put_accValue(child, text);
    if (SUCCEEDED(hr) && ReadText(node.object, node.childId, &IAccessible::get_accValue, DISPID_ACC_VALUE) != value) {
        VARIANT arguments[2];
        ::VariantInit(&arguments[0]);
        arguments[0].vt = VT_BSTR;
        arguments[0].bstrVal = text;
        arguments[1] = child;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{arguments, &named, 2, 1};
        hr = node.object->Invoke(DISPID_ACC_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                                 nullptr, nullptr, nullptr);
    }
    ::SysFreeString(text);
    return hr;
}

}  // namespace Tools
