#pragma once
// The real VantorelInstaller.exe in its window on the virtual display, installing from
// the download service with the scripted fake package. Tests look at what a person
// would: the window and its prompts as the accessibility tree shows them, the install
// folder, the registry, the product that opens.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/pipeline/download_service.h"
#include "tests/support/polling.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "tests/support/ui_automation_driver.h"

namespace E2eTests {

std::string Utf8(const std::wstring& text);

using TestSupport::WaitFor;

// The first visible top-level window of the class that the process shows: a prompt
// another process (or a run that is ending) shows is not the one a test asks about.
HWND VisibleWindowOfClass(DWORD processId, const wchar_t* className);

std::wstring RegistryValue(const wchar_t* name);
std::string ReadText(const std::filesystem::path& file);
bool ProductRunning();
void EndProduct();

// The package's script: installs into the folder it is given, puts the product window
// there as "Vantorel.exe", leaves its own command line there (as
// "__Package_Vantorel.exe.cmdline"), reports the
// extra lines, then success.
std::string PackageScript(const std::string& extraReports, int progressPauseMs = 200);
// A scripted package built from the script.
std::string PackageBytes(const std::string& script);
// Publishes a scripted package at the download service, signed as the publisher signs
// unless the test says otherwise; its URL.
std::wstring PublishPackage(const std::string& name, const std::string& script,
                            PipelineTests::DownloadService::Signer signer = PipelineTests::DownloadService::Signer::Publisher);

class InstallerWindow : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void ForgetInstall();
    // Records a previous install in a folder of its own, in Chinese (its config.ini): its
    // path.
    std::filesystem::path RecordPreviousInstall(bool withProduct = false);

    void StartInstaller(const std::wstring& arguments);
    // The installer's own windows: the main window (waited for), any window of a class
    // now, or once it shows.
    HWND MainWindow();
    HWND InstallerWindowOfClass(const wchar_t* className);
    HWND WaitForInstallerWindowOfClass(const wchar_t* className);
    std::optional<DWORD> WaitForInstallerExit();
    // The same, watching all the way that the installer never shows a window of the class
    // (after the exit such a check could not fail: its windows are gone).
    std::optional<DWORD> WaitForInstallerExitWithout(const wchar_t* className);
    // Whether a process of that executable name that the installer started runs now.
    bool InstallerRunsChild(const wchar_t* exeName) const;
    // Whether the product runs once the installer has ended. The installer starts it
    // before it ends, so one look tells; only a product that is to run is waited for.
    bool ProductRunsAfterExit(bool expected);

    // The window's accessible tree; the first element that is wanted, once it shows (60 s
    // at most); the element of that name (the tool itself waits for it).
    std::vector<TestSupport::ElementLine> Tree(const wchar_t* windowClass);
    std::optional<TestSupport::ElementLine> WaitForElementWhere(
        const wchar_t* windowClass, const std::function<bool(const TestSupport::ElementLine&)>& wanted,
        const std::string& description);
    std::optional<TestSupport::ElementLine> WaitForElement(const wchar_t* windowClass, const std::wstring& name);
    // Its default action through the accessibility tool, once it shows.
    void Press(const wchar_t* windowClass, const std::wstring& name);
    // A real click by the X server where the tree shows the element, once the element is
    // available and the window handles messages; returns when the click has been sent.
    void ClickForReal(const wchar_t* windowClass, const std::wstring& name);
    // Fills in an edit box as if typed.
    void Type(const wchar_t* windowClass, const std::wstring& name, const std::wstring& text);

    // The tool's arguments that limit it to the installer's windows.
    std::wstring ToolOptions() const;

    std::optional<TestSupport::StartedProcess> installer_;
    TestSupport::TempFolder temp_;
};

// The main window's class (a prompt's class is its layout file's name).
inline constexpr wchar_t kMainWindow[] = L"MainWnd";

}  // namespace E2eTests
