#pragma once

namespace Utils {

// Makes the system folder the only place this process looks for DLLs by name, for every
// load from here on and for the DLLs those load in turn (SetDefaultDllDirectories).
// False on systems without it (before Windows 7 with KB2533623), where nothing changes.
bool ConfineLibrarySearchToSystemFolder();

// Whether ConfineLibrarySearchToSystemFolder took effect in this process.
bool IsLibrarySearchConfined();

}  // namespace Utils
