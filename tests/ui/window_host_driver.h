#pragma once
// Drives windows of the test skin shown by SkinWindowHost.exe, from another process, the
// way support people and end-to-end tests do: through UiAutomation.exe, and with real
// X11 input from xdotool.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_processes.h"

namespace SkinTest {

// A program next to this test program.
std::wstring SiblingProgram(const wchar_t* fileName);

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

// A left click by the X server at a screen point (fire and forget: xdotool is a Unix
// program, Wine gives no handle to wait on).
void XdotoolClick(POINT screenPoint);

// SkinWindowHost.exe with the arguments; waits until a window of the class is shown.
TestSupport::StartedProcess StartHost(const std::wstring& arguments, const std::wstring& windowClass);

}  // namespace SkinTest
