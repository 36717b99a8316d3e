#include "pipeline/run_folder.h"

#include <sddl.h>

#include <vector>

#include "utils/debug_log.h"
#include "utils/guid.h"

namespace Pipeline {
namespace {

// A name already taken (by chance or by someone who guessed) is never reused; another
// fresh name is tried.
constexpr int kNameAttempts = 8;

struct LocalMemoryTraits {
    static PSECURITY_DESCRIPTOR Invalid() noexcept { return nullptr; }
    static void Close(PSECURITY_DESCRIPTOR memory) noexcept { ::LocalFree(memory); }
};
using SecurityDescriptor = Utils::UniqueHandle<LocalMemoryTraits>;

// "<Windows>\Temp": only administrators may read or replace what others put there, and
// each run folder locks everyone else out of itself. A junction in its place is refused.
std::wstring SystemTempFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    std::wstring folder = std::wstring(windows, length);
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"Temp";
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return L"";
    }
    return folder;
}

// Opens the folder just made as what it is (a reparse point is not followed), without
// delete sharing: while held it cannot be renamed, removed or replaced.
Utils::FileHandle HoldFolder(const std::wstring& path) {
    Utils::FileHandle handle(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!handle || !::GetFileInformationByHandle(handle.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {};
    }
    return handle;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW entry = {};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(folder + L"\\" + entry.cFileName);
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return files;
}

}  // namespace

std::unique_ptr<RunFolder> RunFolder::Create() {
    const std::wstring base = SystemTempFolder();
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (base.empty() ||
        !::ConvertStringSecurityDescriptorToSecurityDescriptorW(kRunFolderSecurity, SDDL_REVISION_1, &raw, nullptr)) {
        return nullptr;
    }
    const SecurityDescriptor security(raw);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.Get(), FALSE};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring name = Utils::NewGuidString();
        if (name.empty()) break;
        const std::wstring path = base + L"\\Vantorel." + name;
        if (!::CreateDirectoryW(path.c_str(), &attributes)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        Utils::FileHandle handle = HoldFolder(path);
        if (!handle) {
            ::RemoveDirectoryW(path.c_str());
            break;
        }
        return std::unique_ptr<RunFolder>(new RunFolder(path, std::move(handle)));
    }
    UTILS_LOG(L"RunFolder::Create", __LINE__, L"no run folder under \"%s\": %lu\r\n", base.c_str(), ::GetLastError());
    return nullptr;
}

RunFolder::~RunFolder() {
    handle_.Reset();
    bool everythingGone = true;
    for (const std::wstring& file : FilesIn(path_)) {
        if (::DeleteFileW(file.c_str())) continue;
        everythingGone = false;
        ::MoveFileExW(file.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    if (everythingGone && ::RemoveDirectoryW(path_.c_str())) return;
    ::MoveFileExW(path_.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace Pipeline
