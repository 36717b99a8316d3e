/*
 * Starts a program from an argument list so that a watcher can time it, poll or wait for its end,
 * and end it if it outlives the watcher. The constructor joins the arguments with QuoteArgument
 * into one command line, records the time just before CreateProcessW, and keeps only the process
 * handle and id. Every accessor and the destructor work through that handle, and an empty handle
 * counts as ended.
 */
#include "bench/common/watched_program.h"

#include <filesystem>

namespace Bench {

// The C runtime's rules: backslashes are literal unless they precede a quote.
std::wstring QuoteArgument(const std::wstring& argument) {
    // An argument with no space, tab or quote is passed as it is; an empty argument still gets
    // quotes so that it stays an argument.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1 so the quote stays literal: a\"b becomes
        // "a\\\"b". Anywhere else they stay n.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

WatchedProgram::WatchedProgram(const std::vector<std::wstring>& commandLine) {
    // An empty list starts nothing: process_ stays empty, so Started is false and HasEnded is
    // true.
    if (commandLine.empty()) return;
    std::wstring text;
    for (const std::wstring& argument : commandLine) {
        if (!text.empty()) text += L' ';
        text += QuoteArgument(argument);
    }
    // A bare program name has no folder, so the child inherits the watcher's working folder
    // through nullptr.
    const std::wstring folder = std::filesystem::path(commandLine.front()).parent_path().wstring();
    // The program writes where the watcher writes: its complaints reach the script.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    started_ = std::chrono::steady_clock::now();
    // The buffer is passed through text.data() because CreateProcessW may write into it. Handle
    // inheritance is on so that the child can use the standard handles set above.
    if (!::CreateProcessW(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        // process_ stays empty, and GetLastError still holds the failure for the caller.
        return;
    }
    ::CloseHandle(info.hThread);
    process_.Reset(info.hProcess);
    processId_ = info.dwProcessId;
}

WatchedProgram::~WatchedProgram() {
    // After terminating, the destructor waits up to 10 s so that the process is gone before the
    // next round starts.
    if (!HasEnded()) {
        ::TerminateProcess(process_.Get(), 1);
        ::WaitForSingleObject(process_.Get(), 10000);
    }
}

double WatchedProgram::SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

bool WatchedProgram::HasEnded() const {
    // Any wait result other than a timeout, a failure included, counts as ended.
    return !process_ || ::WaitForSingleObject(process_.Get(), 0) != WAIT_TIMEOUT;
}

DWORD WatchedProgram::WaitForExit(DWORD timeoutMs) const {
    DWORD code = STILL_ACTIVE;
    // STILL_ACTIVE comes back both on a timeout and when no program was started.
    if (process_ && ::WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0) {
        ::GetExitCodeProcess(process_.Get(), &code);
    }
    return code;
}

}  // namespace Bench
