/*
 * Runs the pipeline program as a child process with its output piped back, reads everything it
 * prints until the pipe ends, and parses the lines of the form code, value, text into PrintedCode
 * entries that Sequence and Find query. A watchdog thread ends a run that lasts longer than
 * kRunLimitMs, so a hang fails the test. PublishPackage writes a scripted fake package, gives its
 * bytes to the shared download service and returns the URL for the download switch;
 * SuccessfulInstallScript builds the script such a package replays.
 */
#include "tests/e2e/console_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/child_process.h"
#include "utils/code_page.h"

namespace E2eTests {

namespace fs = std::filesystem;
using TestSupport::Quoted;

std::string ConsoleRun::Sequence() const {
    std::string sequence;
    for (const PrintedCode& printed : codes) {
        // Skipped so the sequence does not depend on how often these were printed, e.g. codes 1001
        // 1002 1002 1003 give "1001 1003".
        if (printed.code == 1002 || printed.code == 2002 || printed.code == 5002) continue;
        sequence += (sequence.empty() ? "" : " ") + std::to_string(printed.code);
    }
    return sequence;
}

const PrintedCode* ConsoleRun::Find(int32_t code) const {
    for (const PrintedCode& printed : codes) {
        // The first occurrence wins when a code is printed more than once.
        if (printed.code == code) return &printed;
    }
    return nullptr;
}

namespace {

// "code value text" lines; anything else (a refusal) stays in the output only.
std::vector<PrintedCode> ParseCodes(const std::string& output) {
    std::vector<PrintedCode> codes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        // A line needs two spaces and only digits before the first one: "1001 1 LibCurl" passes,
        // while in "refused: ..." find_first_not_of stops at position 0, not at the first space,
        // so the line is skipped.
        if (second == std::string::npos || line.find_first_not_of("0123456789") != first) continue;
        // The value stays as bytes; the rest after the second space is decoded from UTF-8 and
        // keeps any trailing CR, because getline splits only at LF.
        codes.push_back({std::stoi(line.substr(0, first)), line.substr(first + 1, second - first - 1),
                         Utils::MultiByteToWide(line.substr(second + 1), CP_UTF8)});
    }
    return codes;
}

}  // namespace

ConsoleRun RunConsoleProgram(const fs::path& program, const std::wstring& arguments) {
    Utils::ChildProcess child;
    child.Launch(Quoted(program.wstring()) + L" " + arguments);
    // A run that hangs fails the test instead of holding the suite.
    std::thread watchdog([process = child.Process()] {
        // Exit code 99 marks a run that the watchdog ended.
        if (::WaitForSingleObject(process, kRunLimitMs) == WAIT_TIMEOUT) ::TerminateProcess(process, 99);
    });
    ConsoleRun run;
    char buffer[4096];
    DWORD read = 0;
    // Loops until ReadFile fails or reads 0 bytes, that is, until the output pipe has ended.
    while (::ReadFile(child.OutputReadEnd(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        run.output.append(buffer, read);
    }
    ::WaitForSingleObject(child.Process(), INFINITE);
    // The process is waited for first, because its output can end before it exits; after that the
    // watchdog's own wait has returned and the thread can be joined.
    watchdog.join();
    ::GetExitCodeProcess(child.Process(), &run.exitCode);
    run.codes = ParseCodes(run.output);
    return run;
}

ConsoleRun RunConsole(const std::wstring& arguments) {
    // Usage reporting is switched off ahead of the caller's switches; the tests that check reports
    // run a program copy through RunConsoleProgram instead.
    return RunConsoleProgram(TestSupport::BinFolder() / L"VantorelPipeline.exe", L"-isenableappusage=false " + arguments);
}

std::wstring Switch(const wchar_t* key, const std::wstring& value) {
    // KEY=VALUE is quoted as a whole, so a value with spaces, such as a folder path, stays one
    // argument.
    return L" " + Quoted(std::wstring(key) + L"=" + value);
}

std::wstring PublishPackage(const std::string& name, const std::string& script, uint64_t size,
                           PipelineTests::DownloadService::Signer signer) {
    // The package is written to a temporary folder only to be read back in full and handed to the
    // service.
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / name;
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package, script, size));
    PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    // The service is shared by all tests, so each package needs its own name to keep one test's
    // file from replacing another's.
    service.Publish(name, FixtureScripts::ReadFile(package), signer);
    return service.WideUrl("/files/{md5}/" + name);
}

// What a real package prints for a good install into folder. Its paths are UTF-8, which
// it announces first (the announcement counts from the runner's next read).
std::string SuccessfulInstallScript(const fs::path& folder) {
    const std::string dir = FixtureScripts::Text(folder.wstring());
    // The script prints the UTF-8 announcement and progress lines, installs, then prints the
    // install, program and uninstaller paths built from folder and ends with State=Success, so
    // tests can compare the recorded paths with folder.
    return "line Encode=UTF8\nsleep 300\nline Progress=0.3\nsleep 50\ninstall\nline Progress=0.8\nline InstPath=" + dir +
           "\nline ExePath=" + dir + "\\\\Vantorel.exe\nline UninstEp=" + dir +
           "\\\\uninst.ep\nline State=Success\n";
}

}  // namespace E2eTests
