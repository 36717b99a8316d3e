#pragma once
// Reads and drives another process's skinned windows the way screen readers and
// UI-automation tools do: through UiAutomation.exe (next to the test programs), which
// prints the accessible tree; plus real X11 clicks from xdotool where the tree says a
// control is.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

struct ToolRun {
    DWORD exitCode = 0;
    std::string output;  // UTF-8
};
// Runs UiAutomation.exe with the arguments and waits for it.
ToolRun RunUiAutomation(const std::wstring& arguments);

// One line of the tool's tree: the indentation depth and its key="value" fields.
struct ElementLine {
    int depth = 0;
    std::map<std::string, std::string> fields;
    RECT Rect() const;  // left, top, width, height
};
std::vector<ElementLine> ParseElementLines(const std::string& output);
// The element with that name, if the tree has exactly one.
std::optional<ElementLine> ElementNamed(const std::vector<ElementLine>& tree, const std::string& name);
// A field of the line; empty when it has none.
std::string Field(const ElementLine& line, const char* key);
// Whether the comma-separated state field names the state.
bool HasState(const ElementLine& line, const std::string& state);

// A left click by the X server at a screen point (fire and forget: xdotool is a Unix
// program, Wine gives no handle to wait on).
void XdotoolClick(POINT screenPoint);
// The same at the middle of an element.
void XdotoolClick(const ElementLine& element);

}  // namespace TestSupport
