#include "tests/ui/window_host_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/host_programs.h"
#include "utils/child_process.h"

namespace SkinTest {

std::wstring SiblingProgram(const wchar_t* fileName) {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + fileName;
}

ToolRun RunUiAutomation(const std::wstring& arguments) {
    Utils::ChildProcess child;
    child.Launch(TestSupport::Quoted(SiblingProgram(L"UiAutomation.exe")) + L" " + arguments);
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
                if (line[j] == '\\' && j + 1 < line.size()) ++j;
                value += line[j];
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

void XdotoolClick(POINT screenPoint) {
    TestSupport::StartHostProgram("/usr/bin/xdotool", L"mousemove " + std::to_wstring(screenPoint.x) + L" " +
                                                          std::to_wstring(screenPoint.y) + L" click 1");
}

TestSupport::StartedProcess StartHost(const std::wstring& arguments, const std::wstring& windowClass) {
    auto host = TestSupport::StartProcess(TestSupport::Quoted(SiblingProgram(L"SkinWindowHost.exe")) + L" " + arguments);
    if (!host) throw std::runtime_error("SkinWindowHost.exe did not start");
    const ToolRun waited = RunUiAutomation(L"wait " + windowClass + L" 60");
    if (waited.exitCode != 0) throw std::runtime_error("the host's window did not appear");
    return std::move(*host);
}

}  // namespace SkinTest
