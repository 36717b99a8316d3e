// UiAutomation.exe: reads and drives another program's skinned windows through their
// accessible tree (see the README for the commands, output and exit codes).
#include <windows.h>
#include <oleacc.h>

#include <cstdint>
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
    "usage: UiAutomation.exe [--process=PID] [--wait=SECONDS] tree CLASS\n"
    "       UiAutomation.exe [--process=PID] [--wait=SECONDS] find CLASS NAME\n"
    "       UiAutomation.exe [--process=PID] [--wait=SECONDS] press CLASS NAME\n"
    "       UiAutomation.exe [--process=PID] [--wait=SECONDS] set CLASS NAME VALUE\n"
    "       UiAutomation.exe [--process=PID] wait CLASS [SECONDS]\n"
    "       UiAutomation.exe [--process=PID] gone CLASS [SECONDS]\n";

constexpr DWORD kPollMs = 50;

// Which windows a command looks at, and how long it waits for what it needs.
struct Options {
    DWORD processId = 0;    // 0: a window of any process
    DWORD waitSeconds = 0;  // tree/find/press/set: until the window (and element) shows
};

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

// The first visible top-level window of the class (of the process, when one is named):
// a prompt that another process, or an earlier run, still shows is not the one asked for.
HWND FindVisibleWindow(const std::wstring& className, DWORD processId) {
    struct Search {
        const std::wstring* className;
        DWORD processId;
        HWND found;
    } search{&className, processId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[256] = {};
            ::GetClassNameW(window, name, 256);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (*s->className == name && ::IsWindowVisible(window) && (s->processId == 0 || owner == s->processId)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls until the window's presence is as wanted or the time is up.
bool WaitForPresence(const std::wstring& className, DWORD processId, bool present, DWORD seconds) {
    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    for (;;) {
        if ((FindVisibleWindow(className, processId) != nullptr) == present) return true;
        if (::GetTickCount64() >= end) return false;
        ::Sleep(kPollMs);
    }
}

// The elements of that name below the window's client object.
std::vector<const Tools::AccessibleNode*> ElementsNamed(const std::vector<Tools::AccessibleNode>& nodes,
                                                        const std::wstring& name) {
    std::vector<const Tools::AccessibleNode*> matches;
    for (const Tools::AccessibleNode& node : nodes) {
        if (node.depth != 0 && node.name == name) matches.push_back(&node);
    }
    return matches;
}

// What one look at the window found: the exit code it would end with, its tree, and
// the complaint that goes with a failure.
struct Look {
    int code = kDone;
    HWND window = nullptr;
    std::vector<Tools::AccessibleNode> nodes;
    const Tools::AccessibleNode* element = nullptr;
    std::wstring complaint;
};

Look LookAt(const std::wstring& className, const Options& options, const std::wstring* name) {
    Look look;
    const HWND window = FindVisibleWindow(className, options.processId);
    if (window == nullptr) {
        look.code = kNoWindow;
        look.complaint = L"no visible window of class " + className;
        return look;
    }
    look.window = window;
    // A window shown a moment ago may not have laid out yet: its pending paint does that.
    ::UpdateWindow(window);
    look.nodes = Tools::ReadAccessibleTree(window);
    if (look.nodes.empty()) {
        look.code = kNotAccessible;
        look.complaint = L"the window of class " + className + L" gave no accessible object";
        return look;
    }
    if (name == nullptr) return look;
    const auto matches = ElementsNamed(look.nodes, *name);
    if (matches.size() == 1) {
        look.element = matches.front();
        return look;
    }
    look.code = kNoElement;
    look.complaint = matches.empty() ? L"no element named \"" + *name + L"\""
                                     : std::to_wstring(matches.size()) + L" elements are named \"" + *name + L"\"";
    return look;
}

// A call that broke off because the window's process went away.
bool ConnectionLost(HRESULT hr) {
    switch (hr) {
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE):
    case RPC_E_DISCONNECTED:
    case RPC_E_SERVER_DIED:
    case RPC_E_SERVER_DIED_DNE:
    case CO_E_OBJNOTCONNECTED:
        return true;
    default:
        return false;
    }
}

// A press that closes the window (a close button, "yes" to quitting) can end its process
// before the answer to the press is on its way back, and the call then fails as a lost
// connection although the press was delivered and done. Such a press counts when the
// window is gone soon after.
bool PressEndedTheWindow(HRESULT hr, HWND window) {
    if (!ConnectionLost(hr)) return false;
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (::IsWindow(window)) {
        if (::GetTickCount64() >= end) return false;
        ::Sleep(kPollMs);
    }
    Complain(L"the window closed before it answered the press");
    return true;
}

// Looks again until the window (and the element) shows or the wait is over: one process
// waits instead of a new one per poll.
Look WaitAndLook(const std::wstring& className, const Options& options, const std::wstring* name) {
    const ULONGLONG end = ::GetTickCount64() + options.waitSeconds * 1000ULL;
    for (;;) {
        Look look = LookAt(className, options, name);  // released before the pause
        if (look.code == kDone || ::GetTickCount64() >= end) return look;
        ::Sleep(kPollMs);
    }
}

// Leading --process=PID and --wait=SECONDS; false for an option it does not know.
bool TakeOptions(std::vector<std::wstring>& args, Options& options) {
    while (!args.empty() && args.front().starts_with(L"--")) {
        const std::wstring option = args.front();
        args.erase(args.begin());
        const size_t equals = option.find(L'=');
        if (equals == std::wstring::npos) return false;
        const std::wstring key = option.substr(0, equals);
        const DWORD value = static_cast<DWORD>(_wtoi(option.c_str() + equals + 1));
        if (key == L"--process") {
            options.processId = value;
        } else if (key == L"--wait") {
            options.waitSeconds = value;
        } else {
            return false;
        }
    }
    return true;
}

int Run(std::vector<std::wstring> args) {
    Options options;
    if (!TakeOptions(args, options) || args.size() < 2) return kUsage;
    const std::wstring& command = args[0];
    const std::wstring& className = args[1];
    if (command == L"wait" || command == L"gone") {
        const DWORD seconds = args.size() > 2 ? static_cast<DWORD>(_wtoi(args[2].c_str())) : 30;
        if (WaitForPresence(className, options.processId, command == L"wait", seconds)) return kDone;
        Complain(L"window of class " + className + (command == L"wait" ? L" did not appear" : L" is still there"));
        return kNoWindow;
    }
    const bool needsName = command == L"find" || command == L"press" || command == L"set";
    if (command != L"tree" && !needsName) return kUsage;
    if (needsName && args.size() < (command == L"set" ? 4u : 3u)) return kUsage;

    const Look look = WaitAndLook(className, options, needsName ? &args[2] : nullptr);
    if (look.code != kDone) {
        Complain(look.complaint);
        return look.code;
    }
    if (command == L"tree") {
        for (const Tools::AccessibleNode& node : look.nodes) Say(Tools::FormatNode(node));
        return kDone;
    }
    const Tools::AccessibleNode* node = look.element;
    if (command == L"find") {
        Say(Tools::FormatNode(*node));
        return kDone;
    }
    const HRESULT hr = command == L"press" ? Tools::DoDefaultAction(*node) : Tools::SetValue(*node, args[3]);
    if (FAILED(hr) && !(command == L"press" && PressEndedTheWindow(hr, look.window))) {
        wchar_t code[16];
        std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        Complain(L"\"" + args[2] + L"\" refused " + (command == L"press" ? L"its action" : L"the value") + L" (" +
                 code + L")");
        return kRefused;
    }
    return kDone;
}

// Rectangles are read in physical pixels, as the X server and the screen count them: a
// DPI-unaware reader would be handed coordinates Windows scaled down for it.
void ReadInPhysicalPixels() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4));
    if (setContext != nullptr && setContext(perMonitorV2)) return;
    ::SetProcessDPIAware();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ReadInPhysicalPixels();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = Run(std::vector<std::wstring>(argv + 1, argv + argc));
    if (code == kUsage) std::fputs(kUsageText, stderr);
    ::CoUninitialize();
    return code;
}
