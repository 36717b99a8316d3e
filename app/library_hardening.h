#pragma once

namespace App {

// Keeps planted DLLs in the installer's folder (usually Downloads) from being loaded:
// system folder only and no current directory, for every load from here on. Where the
// system cannot confine the search, the libraries Windows looks up late while networking
// are preloaded by full path at the first transfer (Utils::PrepareNetworking).
void HardenLibraryLoading();

}  // namespace App
