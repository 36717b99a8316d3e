/*
 * Runs the UiAutomation tool and drives the X pointer for UI tests. RunTool launches a program
 * with piped output, collects everything it prints and its exit code, and retries only launches
 * that throw. ParseElementLines turns the tool's indented key="value" lines into ElementLine
 * records for ElementNamed, Field and HasState to query. The Xdotool helpers run the host's
 * xdotool to move the pointer and click or drag at screen coordinates.
 */
#include "tests/support/ui_automation_driver.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "tests/support/host_programs.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/child_process.h"
#include "utils/exception.h"

namespace TestSupport {

namespace {

constexpr int kLaunchAttempts = 3;
constexpr DWORD kLaunchRetryPauseMs = 500;
// Longer than any wait the tool is asked for.
constexpr DWORD kToolRunLimitMs = 300000;

ToolRun RunOnce(Utils::ChildProcess& child) {
    ToolRun run;
    char buffer[4096];
    DWORD read = 0;
    // Output is read to the end before waiting, so a child that prints more than the pipe holds is
    // not left blocked; the loop stops when ReadFile fails or reads nothing.
    while (::ReadFile(child.OutputReadEnd(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        run.output.append(buffer, read);
    }
    // A child still running after kToolRunLimitMs is terminated and reported as kToolHung.
    if (::WaitForSingleObject(child.Process(), kToolRunLimitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(child.Process(), kToolHung);
        run.exitCode = kToolHung;
        return run;
    }
    ::GetExitCodeProcess(child.Process(), &run.exitCode);
    return run;
}

}  // namespace

ToolRun RunTool(const std::filesystem::path& program, const std::wstring& arguments) {
    const std::wstring commandLine = Quoted(program.wstring()) + L" " + arguments;
    std::string failure;
    // Only a Utils::Exception thrown while launching leads to a retry. Once the child is launched,
    // RunOnce's result is returned as it is, hung or not. The three attempts are 500 ms apart, and
    // failure keeps the last message.
    for (int attempt = 1; attempt <= kLaunchAttempts; ++attempt) {
        try {
            Utils::ChildProcess child;
            child.Launch(commandLine);
            return RunOnce(child);
        } catch (const Utils::Exception& e) {
            failure = program.filename().string() + " did not start: " + e.what();
            std::cerr << failure << " (attempt " << attempt << " of " << kLaunchAttempts << ")" << std::endl;
        }
        if (attempt < kLaunchAttempts) ::Sleep(kLaunchRetryPauseMs);
    }
    return {kToolNotStarted, failure};
}

ToolRun RunUiAutomation(const std::wstring& arguments) {
    return RunTool(BinFolder() / L"UiAutomation.exe", arguments);
}

RECT ElementLine::Rect() const {
    RECT rect{};
    const auto found = fields.find("rect");
    if (found != fields.end()) {
        // Four comma-separated integers; a missing field or unparsed numbers leave zeros.
        std::sscanf(found->second.c_str(), "%ld,%ld,%ld,%ld", &rect.left, &rect.top, &rect.right, &rect.bottom);
    }
    return rect;
}

// Each line is two spaces per depth level, then key="value" pairs separated by one blank. For
// example, `    name="A\"b" state="x"` traces to depth 2, name A"b and state x.
std::vector<ElementLine> ParseElementLines(const std::string& output) {
    std::vector<ElementLine> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        ElementLine element;
        size_t i = 0;
        while (i < line.size() && line[i] == ' ') ++i;
        element.depth = static_cast<int>(i / 2);
        while (i < line.size()) {
            const size_t equals = line.find("=\"", i);
            // Text after the last complete pair is ignored.
            if (equals == std::string::npos) break;
            const std::string key = line.substr(i, equals - i);
            std::string value;
            size_t j = equals + 2;
            for (; j < line.size() && line[j] != '"'; ++j) {
                // A backslash takes the next character literally, except that n and r become
                // newline and carriage return; this is how a quote or backslash gets into a value.
                if (line[j] == '\\' && j + 1 < line.size()) {
                    ++j;
                    value += line[j] == 'n' ? '\n' : line[j] == 'r' ? '\r' : line[j];
                } else {
                    value += line[j];
                }
            }
            element.fields[key] = value;
            // The blank is assumed; at the end of the line this simply exceeds the size and ends
            // the loop.
            i = j + 2;  // past the quote and the blank
        }
        // Lines with no pair, such as blank ones, are dropped.
        if (!element.fields.empty()) lines.push_back(std::move(element));
    }
    return lines;
}

// Returns a match only when exactly one element has that name; none and duplicates both give
// nullopt.
std::optional<ElementLine> ElementNamed(const std::vector<ElementLine>& tree, const std::string& name) {
    std::optional<ElementLine> found;
    for (const ElementLine& line : tree) {
        const auto field = line.fields.find("name");
        if (field == line.fields.end() || field->second != name) continue;
        if (found) return std::nullopt;
        found = line;
    }
    return found;
}

std::string Field(const ElementLine& line, const char* key) {
    const auto found = line.fields.find(key);
    // An absent key and an empty value look the same to callers.
    return found != line.fields.end() ? found->second : std::string();
}

bool HasState(const ElementLine& line, const std::string& state) {
    std::stringstream names(Field(line, "state"));
    // Whole comma-separated tokens are compared, so "enabled" does not match "disabled".
    for (std::string name; std::getline(names, name, ',');) {
        if (name == state) return true;
    }
    return false;
}

bool Xdotool(const std::vector<std::string>& arguments) {
    // "xdotool" is looked up in PATH; a program that could not be run (-1) also gives false.
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunHostProgram(argv) == 0;
}

namespace {

// "mousemove --sync X Y": returns once the X server has the pointer there.
std::vector<std::string> MoveTo(POINT point) {
    return {"mousemove", "--sync", std::to_string(point.x), std::to_string(point.y)};
}

// Concatenates argument lists so a whole gesture runs as one xdotool process, its commands in
// order.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// Moves the pointer (waiting for the X server) and then clicks button 1.
bool XdotoolClick(POINT screenPoint) { return Xdotool(Joined({MoveTo(screenPoint), {"click", "1"}})); }

// An element without a rect gives all zeros, so the click lands at screen point 0,0.
bool XdotoolClick(const ElementLine& element) {
    const RECT r = element.Rect();
    return XdotoolClick({r.left + r.right / 2, r.top + r.bottom / 2});
}

bool XdotoolDrag(POINT from, POINT to) {
    // The extra stop gives the target a motion between press and release; dragging from (100,100)
    // to (300,200) passes through (200,150).
    const POINT halfway{(from.x + to.x) / 2, (from.y + to.y) / 2};
    return Xdotool(Joined({MoveTo(from), {"mousedown", "1"}, MoveTo(halfway), MoveTo(to), {"mouseup", "1"}}));
}

bool ReadyForInput(HWND window, DWORD timeoutMs) {
    DWORD_PTR ignored = 0;
    // WM_NULL does nothing, so a nonzero return only means the window's thread took the message
    // within timeoutMs. SMTO_ABORTIFHUNG gives up early on a thread the system deems hung.
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &ignored) != 0;
}

}  // namespace TestSupport
