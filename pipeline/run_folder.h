#pragma once
// The folder a run downloads its package into and copies the old uninstaller to:
// created fresh (never an existing folder, so never one someone prepared, and never a
// junction) beneath the system's own temporary folder, with an explicit access list
// that lets only Administrators and SYSTEM in. What runs elevated is thus kept where
// a user without those rights can neither write nor swap it. Held open for the run,
// so it cannot be renamed or replaced either, and removed with its contents at the end.
#include <windows.h>

#include <memory>
#include <string>

#include "utils/unique_handle.h"

namespace Pipeline {

class RunFolder {
public:
    // Nothing when no such folder could be made (the process is not elevated, say).
    static std::unique_ptr<RunFolder> Create();

    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Deletes the folder and the files in it; what is still in use goes at the next
    // restart.
    ~RunFolder();

    // Without a trailing backslash.
    const std::wstring& Path() const noexcept { return path_; }

private:
    RunFolder(std::wstring path, Utils::FileHandle handle) : path_(std::move(path)), handle_(std::move(handle)) {}

    std::wstring path_;
    Utils::FileHandle handle_;
};

// The access list every run folder gets: full control for Administrators and SYSTEM,
// protected from inheritance, nobody else.
inline constexpr wchar_t kRunFolderSecurity[] = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

}  // namespace Pipeline
