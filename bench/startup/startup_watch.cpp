// Start-up watcher for bench/startup/run; not a test. Starts a window program and
// reports, in seconds from just before CreateProcess:
//   started     CreateProcess has returned: Wine has made the process;
//   entry       the program's named mutex MUTEX exists: its entry routine has begun
//               (both programs create it among their first calls), so everything
//               before is loading the executable and its imported DLLs;
//   created     its top-level window of CLASS exists, shown or not;
//   visible     that window is visible;
//   painted     that window has no update region left: its first WM_PAINT is done;
//   accessible  it then answers an accessibility client: its client object, with
//               children unless NAME is "-" (a window without controls has none);
//   tree        the client has read the whole tree and found a visible element NAME
//               with a place on screen (for "-": the client object alone).
// One line "started S entry E created C visible A painted B accessible C tree D", then
// the program is ended. The
// installer and the bare window go through exactly the same steps.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/watched_program.h"
#include "tools/ui_automation/accessible_node.h"

namespace {

constexpr double kLimitSeconds = 120;

struct WindowSearch {
    const std::wstring* className;
    DWORD processId;
    bool visibleOnly;
    HWND found;
};

HWND WindowOf(DWORD processId, const std::wstring& className, bool visibleOnly) {
    WindowSearch search{&className, processId, visibleOnly, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<WindowSearch*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t name[256] = {};
            ::GetClassNameW(window, name, 256);
            if (owner != s->processId || *s->className != name || (s->visibleOnly && !::IsWindowVisible(window))) {
                return TRUE;
            }
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The handle is closed at once: held, it would keep the mutex alive past the program and
// the next round of a single-instance program would find itself a second instance.
bool MutexExists(const std::wstring& name) {
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr) return false;
    ::CloseHandle(mutex);
    return true;
}

bool HasPainted(HWND window) { return ::IsWindowVisible(window) && !::GetUpdateRect(window, nullptr, FALSE); }

// What a screen reader asks first: the window's accessible object, and whether it has
// anything inside. The bare window has no controls, so its object alone counts.
bool AnswersAccessibility(HWND window, bool expectChildren) {
    IAccessible* client = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&client))) ||
        client == nullptr) {
        return false;
    }
    LONG children = 0;
    const bool answered = SUCCEEDED(client->get_accChildCount(&children)) && (!expectChildren || children > 0);
    client->Release();
    return answered;
}

// A visible element of that name with a place on screen: the page is the one expected.
bool ShowsElement(HWND window, const std::wstring& name) {
    const std::vector<Tools::AccessibleNode> nodes = Tools::ReadAccessibleTree(window);
    if (name == L"-") return !nodes.empty();
    for (const Tools::AccessibleNode& node : nodes) {
        if (node.depth > 0 && node.name == name && (node.state & STATE_SYSTEM_INVISIBLE) == 0 &&
            node.rect.right > 0 && node.rect.bottom > 0) {
            return true;
        }
    }
    return false;
}

// Polls condition until it holds; the time it first held, or a negative number when the
// program ended or the limit passed.
double WhenTrue(const Bench::WatchedProgram& program, DWORD pollMs, const std::function<bool()>& condition) {
    for (;;) {
        if (condition()) return program.SecondsSinceStart();
        if (program.HasEnded() || program.SecondsSinceStart() > kLimitSeconds) return -1;
        ::Sleep(pollMs);
    }
}

int Watch(const std::wstring& className, const std::wstring& name, const std::wstring& mutexName,
          const std::vector<std::wstring>& commandLine) {
    Bench::WatchedProgram program(commandLine);
    const double started = program.SecondsSinceStart();
    if (!program.Started()) {
        std::fwprintf(stderr, L"startup_watch: cannot start %ls (error %lu)\n", commandLine.front().c_str(),
                      ::GetLastError());
        return 1;
    }
    HWND window = nullptr;
    const double entry = WhenTrue(program, 1, [&] { return MutexExists(mutexName); });
    const double created = entry < 0 ? -1 : WhenTrue(program, 1, [&] {
        return WindowOf(program.ProcessId(), className, false) != nullptr;
    });
    const double visible = created < 0 ? -1 : WhenTrue(program, 1, [&] {
        return (window = WindowOf(program.ProcessId(), className, true)) != nullptr;
    });
    const double painted = visible < 0 ? -1 : WhenTrue(program, 1, [&] { return HasPainted(window); });
    const double accessible =
        painted < 0 ? -1 : WhenTrue(program, 1, [&] { return AnswersAccessibility(window, name != L"-"); });
    // Every element's properties cross the process boundary one call at a time: a whole
    // tree takes the tool far longer to read than the window takes to answer.
    const double tree = accessible < 0 ? -1 : WhenTrue(program, 5, [&] { return ShowsElement(window, name); });
    if (tree < 0) {
        std::fwprintf(stderr, L"startup_watch: %ls never showed a painted, accessible window of class %ls%ls%ls\n",
                      commandLine.front().c_str(), className.c_str(), name == L"-" ? L"" : L" with ",
                      name == L"-" ? L"" : name.c_str());
        return 1;
    }
    std::printf("started %.4f entry %.4f created %.4f visible %.4f painted %.4f accessible %.4f tree %.4f\n",
                started, entry, created, visible, painted, accessible, tree);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fwprintf(stderr, L"usage: startup_watch CLASS NAME|- MUTEX PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = Watch(argv[1], argv[2], argv[3], std::vector<std::wstring>(argv + 4, argv + argc));
    ::CoUninitialize();
    return code;
}
