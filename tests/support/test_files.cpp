/*
 * Gives tests the executable's folder and throwaway folders. TempFolder builds a name under the
 * temp or the local application data folder from the process id and a per-process counter, then
 * creates the folder empty. It deletes the folder with its contents when destroyed, and WriteFile
 * puts files into it.
 */
#include "tests/support/test_files.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace TestSupport {

std::filesystem::path BinFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The folder of the running executable's own path.
    return std::filesystem::path(path).parent_path();
}

namespace {

std::filesystem::path BaseFolder(TempFolder::Under base) {
    if (base == TempFolder::Under::Temp) return std::filesystem::temp_directory_path();
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        throw std::runtime_error("no local application data folder");
    }
    return folder;
}

}  // namespace

TempFolder::TempFolder(Under base) {
    static std::atomic<unsigned> counter{0};
    // The counter is atomic, so folders made at once on several threads still differ:
    // "vantorel-test-1234-0", then "-1".
    path_ = BaseFolder(base) / (L"vantorel-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(counter++));
    // Clears any leftover folder of the same name from an earlier process that had this id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a file that cannot be removed from making the destructor
    // throw.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::WriteFile(const std::wstring& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                   static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace TestSupport
