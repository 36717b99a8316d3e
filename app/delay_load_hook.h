#pragma once

namespace App {

// Delay-loaded DLLs (see cmake/DelayLoad.cmake) come from the system folder only, never
// from the executable's folder or the current one, whatever the system's search order.
// Installed by the library hardening, before anything calls into one of them.
void LoadDelayedDllsFromSystemFolderOnly();

}  // namespace App
