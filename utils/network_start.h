#pragma once

namespace Utils {

// What the first HTTP transfer needs and the welcome page does not: libcurl's global
// set-up (Winsock, Schannel) and, where the DLL search is not confined to the system
// folder (Utils::ConfineLibrarySearchToSystemFolder), the libraries Windows looks up late
// while networking, preloaded from there by full path. Done once, by whichever transfer
// comes first (the download, or an analytics upload), so the window is not kept
// waiting for them at start-up. Safe from any thread; true when libcurl is ready.
bool PrepareNetworking();

// After the process's last transfer: undoes libcurl's global set-up, when it was done.
// PrepareNetworking reports false from then on.
void EndNetworking();

}  // namespace Utils
