/*
 * Reads a program's version resource through the Windows version APIs. VersionBlock loads the
 * whole block; ReadFileVersion takes the fixed version numbers and the first translation from it,
 * and FileVersion::Text loads the block again on each call to look up one string under that
 * translation.
 */
#include "tests/e2e/file_version.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace TestSupport {
namespace {

struct Translation {
    WORD language;
    WORD codePage;
};

std::vector<BYTE> VersionBlock(const std::filesystem::path& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    // Any failure returns an empty block, and both callers treat that as a file with no version
    // resource.
    if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
    return block;
}

}  // namespace

std::wstring FileVersion::Text(const std::wstring& name) const {
    std::vector<BYTE> block = VersionBlock(path);
    if (block.empty()) return {};
    const std::wstring query = L"\\StringFileInfo\\" + language + L"\\" + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // A failed lookup or a null value pointer both give an empty string, so an absent property is
    // not an error.
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return {};
    // The length may or may not count the terminator.
    return std::wstring(value, ::wcsnlen(value, length));
}

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path) {
    std::vector<BYTE> block = VersionBlock(path);
    if (block.empty()) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // A fixed block that is too short or lacks its signature gives nullopt, so a damaged resource
    // yields no version rather than meaningless numbers.
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    Translation* translations = nullptr;
    // Without a translation Text would have no string block to look in, so its absence also gives
    // nullopt.
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                          &length) || length < sizeof(Translation))
        return std::nullopt;

    FileVersion version;
    version.path = path;
    const DWORD parts[] = {fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwProductVersionMS,
                           fixed->dwProductVersionLS};
    // Each DWORD holds two parts, high word first, e.g. dwFileVersionMS 0x00010002 and
    // dwFileVersionLS 0x00030000 give file = {1, 2, 3, 0}.
    for (int i = 0; i < 2; ++i) {
        version.file[2 * i] = HIWORD(parts[i]);
        version.file[2 * i + 1] = LOWORD(parts[i]);
        version.product[2 * i] = HIWORD(parts[2 + i]);
        version.product[2 * i + 1] = LOWORD(parts[2 + i]);
    }
    wchar_t language[9] = {};
    // Language then code page as eight lowercase hex digits, e.g. 0x0804 and 0x04b0 give
    // "080404b0"; the ninth character holds the terminator.
    std::swprintf(language, 9, L"%04x%04x", translations[0].language, translations[0].codePage);
    version.language = language;
    return version;
}

}  // namespace TestSupport
