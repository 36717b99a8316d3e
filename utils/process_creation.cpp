/*
 * Calls CreateProcessW up to three times, retrying only when it fails with ERROR_INTERNAL_ERROR;
 * any other failure, or the third, returns false at once.
 */
#include "utils/process_creation.h"

namespace Utils {

bool CreateProcessRetryingEarlyDeath(wchar_t* commandLine, bool inheritHandles, DWORD flags,
                                     STARTUPINFOW& startup, PROCESS_INFORMATION& created) {
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(nullptr, commandLine, nullptr, nullptr, inheritHandles ? TRUE : FALSE, flags,
                             nullptr, nullptr, &startup, &created)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == kAttempts) {
            ::SetLastError(error);
            return false;
        }
    }
}

}  // namespace Utils
