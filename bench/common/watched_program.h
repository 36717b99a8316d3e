#pragma once
// A program a benchmark watcher starts and measures from the outside, so that ours and
// its peer are started, timed and ended in exactly the same way.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "utils/unique_handle.h"

namespace Bench {

class WatchedProgram {
public:
    // Starts program and arguments (quoted as the C runtime reads them), with the
    // program's own folder as the working folder. Check IsRunning() afterwards.
    explicit WatchedProgram(const std::vector<std::wstring>& commandLine);
    WatchedProgram(const WatchedProgram&) = delete;
    WatchedProgram& operator=(const WatchedProgram&) = delete;
    // A program still running when the watcher is done is ended: the next round must
    // not meet it (the installer is single-instance).
    ~WatchedProgram();

    bool Started() const noexcept { return static_cast<bool>(process_); }
    HANDLE Process() const noexcept { return process_.Get(); }
    DWORD ProcessId() const noexcept { return processId_; }
    // Time since just before CreateProcess.
    double SecondsSinceStart() const;
    bool HasEnded() const;
    // Waits for the end; the exit code, or STILL_ACTIVE after timeoutMs.
    DWORD WaitForExit(DWORD timeoutMs) const;

private:
    std::chrono::steady_clock::time_point started_;
    Utils::KernelHandle process_;
    DWORD processId_ = 0;
};

std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace Bench
