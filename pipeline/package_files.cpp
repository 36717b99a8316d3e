/*
 * Wraps the wide-path Windows file calls made on packages and part files: size queries, sparse
 * creation, hashing a file from where an in-order MD5 digest stopped, moving one file over
 * another, and deleting. A retrying delete handles a package that was just run. Each function
 * opens and closes its own handle, so no state is kept between calls.
 */
#include "pipeline/package_files.h"

#include <windows.h>
#include <winioctl.h>

#include "utils/unique_handle.h"

namespace Pipeline {
namespace {

// Ten tries with a 200 ms pause after each failed one, about two seconds in all, before the
// deletion is left to the next restart.
constexpr int kDeleteAttempts = 10;
constexpr DWORD kDeletePauseMs = 200;

// The file counts as gone only when the attribute query fails because the file, or a folder on its
// path, is missing. Any other failure, such as access denied, counts as still present.
bool IsGone(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
}

}  // namespace

int64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return -1;
    }
    // The two 32-bit halves are joined: high 1 and low 16 give 4294967312 bytes.
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateSparseFile(const std::wstring& path) {
    Utils::FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // OPEN_ALWAYS sets ERROR_ALREADY_EXISTS when it opened an existing file, so only a freshly
    // created, empty file is marked sparse and an existing one is left as it is.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        // Only a hint: a file system without holes writes the zeros instead.
        DWORD returned = 0;
        ::DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    }
    return true;
}

bool HashFileUpTo(InOrderMd5& digest, const std::wstring& path, int64_t end) {
    const int64_t from = digest.HashedUpTo();
    // When the digest already covers `end` there is nothing to read, and the file is not even
    // opened.
    if (from >= end) return true;
    Utils::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER offset = {};
    offset.QuadPart = from;
    if (!file || !::SetFilePointerEx(file.Get(), offset, nullptr, FILE_BEGIN)) return false;
    return digest.CatchUp(end, [&file](char* buffer, size_t capacity, size_t& read) {
        DWORD got = 0;
        const bool ok = ::ReadFile(file.Get(), buffer, static_cast<DWORD>(capacity), &got, nullptr) != 0;
        read = got;
        return ok;
    });
}

void RemoveFile(const std::wstring& path) {
    if (!path.empty()) ::DeleteFileW(path.c_str());
}

bool MoveOver(const std::wstring& from, const std::wstring& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool DeleteRunPackage(const std::wstring& path) {
    if (path.empty()) return true;
    for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
        if (::DeleteFileW(path.c_str()) || IsGone(path)) return true;
        ::Sleep(kDeletePauseMs);
    }
    ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return false;
}

}  // namespace Pipeline
