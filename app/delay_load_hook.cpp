#include "app/delay_load_hook.h"

#include <windows.h>
#include <delayimp.h>

#include <string>

namespace App {
namespace {

HMODULE LoadFromSystemFolder(const char* name) {
    // Where the system supports it, the system folder is the only place searched, for
    // the DLL and for whatever it imports in turn.
    if (HMODULE module = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    // Older systems: a full path is never searched for; the DLL's own imports are then
    // looked for beside it first.
    char folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::string path = std::string(folder, length) + "\\" + name;
    return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC WINAPI OnDelayLoad(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
    return reinterpret_cast<FARPROC>(LoadFromSystemFolder(info->szDll));
}

}  // namespace

void LoadDelayedDllsFromSystemFolderOnly() {
    // Only when this load fails does the helper fall back to the plain name, which the
    // hardening's default directories then confine to the system folder as well.
    __pfnDliNotifyHook2 = &OnDelayLoad;
}

}  // namespace App
