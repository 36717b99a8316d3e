#include "pipeline/uninstaller_copy.h"

#include <windows.h>
#include <shlwapi.h>


UninstallerCopy PrepareUninstallerCopy(const std::wstring& oldUninstallerPath, const std::wstring& copyFolder) {
    UninstallerCopy copy;
    // The folder is taken from a MAX_PATH buffer, as the shell's path functions take it.
    wchar_t folder[MAX_PATH] = {};
    oldUninstallerPath.copy(folder, MAX_PATH - 1);
    ::PathRemoveFileSpecW(folder);
    copy.oldFolder = folder;

    if (copyFolder.empty()) return copy;
    const std::wstring target = copyFolder + L"\\" + kUninstallerCopyName;
    if (::CopyFileW(oldUninstallerPath.c_str(), target.c_str(), FALSE)) copy.copyPath = target;
    return copy;
}
