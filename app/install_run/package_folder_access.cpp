#include "app/install_run/package_folder_access.h"

#include <windows.h>

#include "app/install_run/failure_reasons.h"
#include "utils/unique_handle.h"

namespace InstallRun {

const wchar_t* PackageFolderAccess(const std::wstring& packagePath) {
    // A name of its own, gone again when closed: nothing of the probe stays behind.
    const std::wstring probePath = packagePath + L".access-" + std::to_wstring(::GetCurrentProcessId());
    const Utils::FileHandle probe(::CreateFileW(probePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                                nullptr));
    return probe ? FailureReasons::kAccessReadable : FailureReasons::kAccessDenied;
}

}  // namespace InstallRun
