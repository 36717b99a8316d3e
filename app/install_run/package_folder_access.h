#pragma once
// The "缓存读写权限" part of a failed download's reason: whether the folder the package
// was written to can be written.
#include <string>

namespace InstallRun {

// FailureReasons::kAccessReadable when a file can be created beside the package,
// FailureReasons::kAccessDenied otherwise. The package itself is left alone: the
// pipeline's worker deletes the failed download's leftover at the same moment, and a
// probe through the same file would race it and report a folder it could not delete
// from as unwritable.
const wchar_t* PackageFolderAccess(const std::wstring& packagePath);

}  // namespace InstallRun
