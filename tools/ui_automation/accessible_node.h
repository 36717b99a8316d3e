#pragma once
// One element of another window's accessible tree, as read through MSAA, and the text
// line the UI-automation tool prints for it.
#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace Tools {

struct AccessibleNode {
    IAccessible* object = nullptr;  // owned reference
    LONG childId = CHILDID_SELF;    // a simple element of object, or the object itself
    int depth = 0;
    std::wstring name;
    LONG role = 0;
    LONG state = 0;
    std::wstring value;
    std::wstring action;
    RECT rect{};  // screen coordinates: left, top, width, height in right/bottom

    AccessibleNode() = default;
    AccessibleNode(const AccessibleNode&) = delete;
    AccessibleNode& operator=(const AccessibleNode&) = delete;
    AccessibleNode(AccessibleNode&& other) noexcept;
    AccessibleNode& operator=(AccessibleNode&& other) noexcept;
    ~AccessibleNode();
};

// The client object of window and every element below it, depth first in tree order.
std::vector<AccessibleNode> ReadAccessibleTree(HWND window);

// role="..." name="..." state="..." value="..." action="..." rect="x,y,w,h", indented by
// two blanks per level.
std::wstring FormatNode(const AccessibleNode& node);
std::wstring RoleName(LONG role);
std::wstring StateNames(LONG state);

// The element's default action (a press, a check); the window runs it from its own
// message loop.
HRESULT DoDefaultAction(const AccessibleNode& node);
// Fills in an editable element as if the text had been typed.
HRESULT SetValue(const AccessibleNode& node, const std::wstring& value);

}  // namespace Tools
