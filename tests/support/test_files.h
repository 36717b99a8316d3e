#pragma once
#include <filesystem>
#include <string>

namespace TestSupport {

// The folder every program of the build is written to (tests, fixtures, the installer).
std::filesystem::path BinFolder();

// A fresh folder, removed with everything in it at scope end.
class TempFolder {
public:
    enum class Under {
        Temp,
        // The user's local application data: the only place the installer lets a
        // "Set.ini" move its analytics files to.
        LocalAppData,
    };
    explicit TempFolder(Under base = Under::Temp);
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const noexcept { return path_; }
    // Writes bytes as they are (no newline translation) to a file in this folder.
    std::filesystem::path WriteFile(const std::wstring& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// Makes a folder the current one for a test's duration.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace TestSupport
