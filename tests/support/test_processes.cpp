/*
 * Win32 process and window helpers for tests. StartProcess returns a StartedProcess that owns the
 * process handle, and WaitForExit reads the exit code through that handle. WaitForWindow finds a
 * window by owning process id and exact title by enumerating top-level windows until a deadline.
 * EndProcessesNamed walks a process snapshot and terminates every process whose executable name
 * matches.
 */
#include "tests/support/test_processes.h"

#include <tlhelp32.h>

#include "utils/process_creation.h"

namespace TestSupport {

std::optional<StartedProcess> StartProcess(const std::wstring& commandLine) {
    // CreateProcessW may write into its command-line buffer, so a mutable copy is passed.
    std::wstring mutableCommandLine = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created = {};
    if (!Utils::CreateProcessRetryingEarlyDeath(mutableCommandLine.data(), false, 0, startup, created)) {
        return std::nullopt;
    }
    // Only the process handle is returned; the thread handle's wrapper ends with this function.
    Utils::KernelHandle thread(created.hThread);
    return StartedProcess{Utils::KernelHandle(created.hProcess), created.dwProcessId};
}

std::optional<DWORD> WaitForExit(const StartedProcess& started, DWORD timeoutMs) {
    // A timeout and a failed wait both give nullopt.
    if (::WaitForSingleObject(started.process.Get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD exitCode = 0;
    ::GetExitCodeProcess(started.process.Get(), &exitCode);
    return exitCode;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* title;
    HWND found;
};

// EnumWindows callback: returning FALSE stops the enumeration at the first visible window of that
// process whose title, read up to 255 characters, matches exactly and case-sensitively.
BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    if (owner == search->processId && ::IsWindowVisible(window) && wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForWindow(DWORD processId, const wchar_t* title, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    // The do-while searches at least once, even with timeoutMs 0, then retries every 50 ms.
    do {
        WindowSearch search{processId, title, nullptr};
        ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        ::Sleep(50);
    } while (::GetTickCount64() < deadline);
    return nullptr;
}

// Wraps text in double quotes so a path with spaces stays one argument.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

void EndProcessesNamed(const wchar_t* exeName) {
    // A failed snapshot is INVALID_HANDLE_VALUE, as CreateFile's failures are.
    const Utils::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        // Only the executable file name is compared, ignoring case, so "App.EXE" matches
        // "app.exe".
        if (::lstrcmpiW(entry.szExeFile, exeName) != 0) continue;
        const Utils::KernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        // Processes that cannot be opened, for instance ones already gone, are skipped.
        if (!process) continue;
        ::TerminateProcess(process.Get(), 0);
        ::WaitForSingleObject(process.Get(), 5000);
    }
}

}  // namespace TestSupport
