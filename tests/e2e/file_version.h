#pragma once
// Reads a program's version resource the way Explorer's file properties do.
#include <filesystem>
#include <optional>
#include <string>

namespace TestSupport {

struct FileVersion {
    // The fixed block's file and product versions, four parts each, major first.
    unsigned file[4] = {};
    unsigned product[4] = {};
    std::wstring Text(const std::wstring& name) const;  // "" when the string is absent

    std::wstring language;  // the first translation's string block, e.g. "040904b0"
    std::filesystem::path path;
};

// Empty when the file has no readable version resource.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path);

}  // namespace TestSupport
