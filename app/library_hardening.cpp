#include "app/library_hardening.h"

#include "app/delay_load_hook.h"

#include <windows.h>

namespace App {

void HardenLibraryLoading() {
    LoadDelayedDllsFromSystemFolderOnly();

    // Absent before Windows 7 with KB2533623; those systems only get the steps below.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"),
                                                 "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    ::SetDllDirectoryW(L"");
}

}  // namespace App
