#include "tests/support/ui_automation_driver.h"

#include <cstdio>
#include <sstream>

#include "tests/support/host_programs.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/child_process.h"

namespace TestSupport {

ToolRun RunUiAutomation(const std::wstring& arguments) {
    Utils::ChildProcess child;
    child.Launch(Quoted((BinFolder() / L"UiAutomation.exe").wstring()) + L" " + arguments);
    ToolRun run;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(child.OutputReadEnd(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        run.output.append(buffer, read);
    }
    ::WaitForSingleObject(child.Process(), 60000);
    ::GetExitCodeProcess(child.Process(), &run.exitCode);
    return run;
}

RECT ElementLine::Rect() const {
    RECT rect{};
    const auto found = fields.find("rect");
    if (found != fields.end()) {
        std::sscanf(found->second.c_str(), "%ld,%ld,%ld,%ld", &rect.left, &rect.top, &rect.right, &rect.bottom);
    }
    return rect;
}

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
            if (equals == std::string::npos) break;
            const std::string key = line.substr(i, equals - i);
            std::string value;
            size_t j = equals + 2;
            for (; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size()) {
                    ++j;
                    value += line[j] == 'n' ? '\n' : line[j] == 'r' ? '\r' : line[j];
                } else {
                    value += line[j];
                }
            }
            element.fields[key] = value;
            i = j + 2;  // past the quote and the blank
        }
        if (!element.fields.empty()) lines.push_back(std::move(element));
    }
    return lines;
}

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
    return found != line.fields.end() ? found->second : std::string();
}

bool HasState(const ElementLine& line, const std::string& state) {
    std::stringstream names(Field(line, "state"));
    for (std::string name; std::getline(names, name, ',');) {
        if (name == state) return true;
    }
    return false;
}

void XdotoolClick(POINT screenPoint) {
    StartHostProgram("/usr/bin/xdotool", L"mousemove " + std::to_wstring(screenPoint.x) + L" " +
                                             std::to_wstring(screenPoint.y) + L" click 1");
}

void XdotoolClick(const ElementLine& element) {
    const RECT r = element.Rect();
    XdotoolClick({r.left + r.right / 2, r.top + r.bottom / 2});
}

}  // namespace TestSupport
