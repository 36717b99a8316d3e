#pragma once
// Reads and drives another process's skinned windows the way screen readers and
// UI-automation tools do: through UiAutomation.exe (next to the test programs), which
// prints the accessible tree; plus real X11 clicks from xdotool where the tree says a
// control is.
#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

struct ToolRun {
    DWORD exitCode = 0;
    std::string output;  // UTF-8
};
// The exit code of a run whose program could not be started (its output then names the
// failing call and error), or that did not end within the limit.
inline constexpr DWORD kToolNotStarted = 0xFFFFFFFF;
inline constexpr DWORD kToolHung = 0xFFFFFFFE;
// Runs UiAutomation.exe with the arguments and waits for it. A launch that fails (Wine
// under load can refuse one) is logged with its error and tried again a few times; if
// none starts, the run fails with kToolNotStarted, which a poll simply polls again.
ToolRun RunUiAutomation(const std::wstring& arguments);
// The same for any program.
ToolRun RunTool(const std::filesystem::path& program, const std::wstring& arguments);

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

// A left click by the X server at a screen point. Returns once xdotool has sent it (the
// pointer is there before the press: --sync); false when xdotool failed.
bool XdotoolClick(POINT screenPoint);
// The same at the middle of an element.
bool XdotoolClick(const ElementLine& element);
// A press, a move half-way, a move to the end and a release, as a user drags; returns
// once all of it has been sent.
bool XdotoolDrag(POINT from, POINT to);
// Other xdotool commands (keys), run to their end.
bool Xdotool(const std::vector<std::string>& arguments);

// Whether the window's thread handles messages (it is past its creation and not stuck),
// within the limit: real input sent before that could be lost.
bool ReadyForInput(HWND window, DWORD timeoutMs = 60000);

}  // namespace TestSupport
