/*
 * Confines DLL search to the system folder where SetDefaultDllDirectories exists, and records
 * success for IsLibrarySearchConfined.
 */
#include "utils/library_search.h"

#include <windows.h>

#include <atomic>

namespace Utils {
namespace {

std::atomic<bool> g_confined{false};

}  // namespace

bool ConfineLibrarySearchToSystemFolder() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // Looked up at run time, so the program still starts where kernel32 lacks the export.
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories == nullptr || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return false;
    g_confined = true;
    return true;
}

bool IsLibrarySearchConfined() { return g_confined; }

}  // namespace Utils
