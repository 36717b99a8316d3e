// UiAutomation.exe: reads and drives another program's skinned windows through their
// accessible tree (see the README for the commands, output and exit codes).
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/ui_automation/accessible_node.h"

namespace {

enum ExitCode : int {
    kDone = 0,
    kNoWindow = 1,
    kNoElement = 2,
    kRefused = 3,
    kUsage = 4,
    kNotAccessible = 5,
};

constexpr char kUsageText[] =
    "usage: UiAutomation.exe tree CLASS\n"
    "       UiAutomation.exe find CLASS NAME\n"
    "       UiAutomation.exe press CLASS NAME\n"
    "       UiAutomation.exe set CLASS NAME VALUE\n"
    "       UiAutomation.exe wait CLASS [SECONDS]\n"
    "       UiAutomation.exe gone CLASS [SECONDS]\n";

void WriteUtf8(HANDLE output, const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                          nullptr);
    DWORD written = 0;
    ::WriteFile(output, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void Say(const std::wstring& line) { WriteUtf8(::GetStdHandle(STD_OUTPUT_HANDLE), line + L"\n"); }
void Complain(const std::wstring& line) { WriteUtf8(::GetStdHandle(STD_ERROR_HANDLE), L"UiAutomation: " + line + L"\n"); }

// The first visible top-level window of the class.
HWND FindVisibleWindow(const std::wstring& className) {
    struct Search {
        const std::wstring* className;
        HWND found;
    } search{&className, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[256] = {};
            ::GetClassNameW(window, name, 256);
            if (*s->className == name && ::IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls until the window's presence is as wanted or the time is up.
bool WaitForPresence(const std::wstring& className, bool present, DWORD seconds) {
    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    for (;;) {
        if ((FindVisibleWindow(className) != nullptr) == present) return true;
        if (::GetTickCount64() >= end) return false;
        ::Sleep(50);
    }
}

// The one element of that name; complains and returns null otherwise.
const Tools::AccessibleNode* FindNamed(const std::vector<Tools::AccessibleNode>& nodes, const std::wstring& name) {
    const Tools::AccessibleNode* match = nullptr;
    int count = 0;
    for (const Tools::AccessibleNode& node : nodes) {
        if (node.depth == 0 || node.name != name) continue;
        match = &node;
        ++count;
    }
    if (count == 0) Complain(L"no element named \"" + name + L"\"");
    if (count > 1) Complain(std::to_wstring(count) + L" elements are named \"" + name + L"\"");
    return count == 1 ? match : nullptr;
}

int Run(const std::vector<std::wstring>& args) {
    if (args.size() < 2) return kUsage;
    const std::wstring& command = args[0];
    const std::wstring& className = args[1];
    if (command == L"wait" || command == L"gone") {
        const DWORD seconds = args.size() > 2 ? static_cast<DWORD>(_wtoi(args[2].c_str())) : 30;
        if (WaitForPresence(className, command == L"wait", seconds)) return kDone;
        Complain(L"window of class " + className + (command == L"wait" ? L" did not appear" : L" is still there"));
        return kNoWindow;
    }
    const bool needsName = command == L"find" || command == L"press" || command == L"set";
    if (command != L"tree" && !needsName) return kUsage;
    if (needsName && args.size() < (command == L"set" ? 4u : 3u)) return kUsage;

    const HWND window = FindVisibleWindow(className);
    if (window == nullptr) {
        Complain(L"no visible window of class " + className);
        return kNoWindow;
    }
    // A window shown a moment ago may not have laid out yet: its pending paint does that.
    ::UpdateWindow(window);
    const std::vector<Tools::AccessibleNode> nodes = Tools::ReadAccessibleTree(window);
    if (nodes.empty()) {
        Complain(L"the window of class " + className + L" gave no accessible object");
        return kNotAccessible;
    }
    if (command == L"tree") {
        for (const Tools::AccessibleNode& node : nodes) Say(Tools::FormatNode(node));
        return kDone;
    }
    const Tools::AccessibleNode* node = FindNamed(nodes, args[2]);
    if (node == nullptr) return kNoElement;
    if (command == L"find") {
        Say(Tools::FormatNode(*node));
        return kDone;
    }
    const HRESULT hr = command == L"press" ? Tools::DoDefaultAction(*node) : Tools::SetValue(*node, args[3]);
    if (FAILED(hr)) {
        wchar_t code[16];
        std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        Complain(L"\"" + args[2] + L"\" refused " + (command == L"press" ? L"its action" : L"the value") + L" (" +
                 code + L")");
        return kRefused;
    }
    return kDone;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = Run(args);
    if (code == kUsage) std::fputs(kUsageText, stderr);
    ::CoUninitialize();
    return code;
}
