#include "app/library_hardening.h"

#include "app/delay_load_hook.h"
#include "utils/library_search.h"

#include <windows.h>

namespace App {

void HardenLibraryLoading() {
    LoadDelayedDllsFromSystemFolderOnly();

    // Older systems keep their search order; the networking libraries are then preloaded
    // by full path at the first transfer (Utils::PrepareNetworking).
    Utils::ConfineLibrarySearchToSystemFolder();

    ::SetDllDirectoryW(L"");
}

}  // namespace App
