#pragma once
// Process creation that survives a new process dying before it has finished starting.
// Under Wine a new process that cannot map itself (now and then on a loaded machine)
// ends before its loader reports in, and CreateProcessW fails with ERROR_INTERNAL_ERROR
// although nothing is wrong with the program or the command line; a second attempt
// starts it. Every other failure is returned at once.
#include <windows.h>

namespace Utils {

// CreateProcessW(nullptr, commandLine, nullptr, nullptr, inheritHandles, flags, nullptr,
// nullptr, &startup, &created); false with the last error set when it fails.
bool CreateProcessRetryingEarlyDeath(wchar_t* commandLine, bool inheritHandles, DWORD flags,
                                     STARTUPINFOW& startup, PROCESS_INFORMATION& created);

}  // namespace Utils
