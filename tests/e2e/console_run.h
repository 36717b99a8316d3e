#pragma once
// VantorelPipeline.exe run as an operator runs it, its printed lines read back; and the
// scripted fake packages it installs, served by the download service.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/pipeline/download_service.h"

namespace E2eTests {

inline constexpr uint64_t kPackageSize = 2 * 1024 * 1024;  // above the downloaders' 1 MiB floor
inline constexpr DWORD kRunLimitMs = 180000;

struct PrintedCode {
    int32_t code;
    std::string value;
    std::wstring text;
};

struct ConsoleRun {
    DWORD exitCode = 0;
    std::string output;
    std::vector<PrintedCode> codes;

    // The codes in order without the progress codes, e.g. "1001 1003 2001 2003".
    std::string Sequence() const;
    const PrintedCode* Find(int32_t code) const;
};

// Runs program with the arguments and reads its output to the end; a run that hangs is
// ended after kRunLimitMs.
ConsoleRun RunConsoleProgram(const std::filesystem::path& program, const std::wstring& arguments);
// The runner of the build, with usage reporting off.
ConsoleRun RunConsole(const std::wstring& arguments);

// " "KEY=VALUE"" as one more switch.
std::wstring Switch(const wchar_t* key, const std::wstring& value);

// A scripted fake package served by the download service; returns its final URL.
std::wstring PublishPackage(const std::string& name, const std::string& script, uint64_t size = kPackageSize,
                           PipelineTests::DownloadService::Signer signer = PipelineTests::DownloadService::Signer::Publisher);

// What a real package prints for a good install into folder.
std::string SuccessfulInstallScript(const std::filesystem::path& folder);

}  // namespace E2eTests
