// Peak-memory watcher for bench/memory/run; not a test. Runs a program to its end and
// prints "exit CODE peak-working-set BYTES peak-pagefile BYTES" as the system's process
// counters give them, read from outside the program (the same way for ours and its
// peer). The counters are high-water marks, so sampling them often enough only risks
// missing a peak in the program's last few milliseconds.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/watched_program.h"

namespace {

constexpr DWORD kSampleMs = 5;
constexpr DWORD kLimitMs = 600000;

struct Peaks {
    SIZE_T workingSet = 0;
    SIZE_T pagefile = 0;
};

void Sample(HANDLE process, Peaks& peaks) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(process, &counters, sizeof(counters))) return;
    peaks.workingSet = std::max(peaks.workingSet, counters.PeakWorkingSetSize);
    peaks.pagefile = std::max(peaks.pagefile, counters.PeakPagefileUsage);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: peak_memory_watch PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const Bench::WatchedProgram program(std::vector<std::wstring>(argv + 1, argv + argc));
    if (!program.Started()) {
        std::fwprintf(stderr, L"peak_memory_watch: cannot start %ls (error %lu)\n", argv[1], ::GetLastError());
        return 1;
    }
    Peaks peaks;
    DWORD waited = 0;
    while (::WaitForSingleObject(program.Process(), kSampleMs) == WAIT_TIMEOUT) {
        Sample(program.Process(), peaks);
        if ((waited += kSampleMs) > kLimitMs) {
            std::fwprintf(stderr, L"peak_memory_watch: %ls still runs after %lu s\n", argv[1], kLimitMs / 1000);
            return 1;
        }
    }
    // Some systems still answer for a process that has just ended; take that last word too.
    Sample(program.Process(), peaks);
    std::printf("exit %lu peak-working-set %llu peak-pagefile %llu\n", program.WaitForExit(0),
                static_cast<unsigned long long>(peaks.workingSet), static_cast<unsigned long long>(peaks.pagefile));
    return 0;
}
