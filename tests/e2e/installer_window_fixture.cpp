/*
 * Helpers and the InstallerWindow fixture that the end-to-end tests use to drive the real
 * installer. They build scripted fake packages, publish them on the download service, start the
 * installer with usage reporting off, and find, read and operate its windows through a
 * UI-automation tool and xdotool. SetUp and TearDown clear the product's registry record and end
 * any running product. installer_ holds the started process and most members use its process id,
 * so StartInstaller comes first. Element waits rerun the tool and parse its tree output until a
 * line matches or the limit passes.
 */
#include "tests/e2e/installer_window_fixture.h"

#include <tlhelp32.h>

#include <fstream>

#include "pipeline/download_installer.h"
#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/fixture_scripts.h"
#include "utils/code_page.h"
#include "utils/registry.h"

namespace E2eTests {

namespace fs = std::filesystem;
using TestSupport::Quoted;

namespace {

constexpr uint64_t kPackageSize = 2 * 1024 * 1024;  // above the downloaders' 1 MiB floor
// How long an installer may take to exit, used by both exit waits below.
constexpr DWORD kRunLimitMs = 180000;
// Passed to the tool as --wait and used as ClickForReal's own polling limit.
constexpr int kElementWaitSeconds = 60;
constexpr DWORD kExitPollMs = 50;

// Quotes the text so that a name or value with spaces reaches the tool as one argument.
std::wstring ToolArgument(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

std::string Utf8(const std::wstring& text) { return Utils::WideToMultiByte(text, CP_UTF8); }

// The first visible top-level window that belongs to the process and has the class, or nullptr
// when EnumWindows finds none.
HWND VisibleWindowOfClass(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        HWND found;
    } search{processId, className, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            // The LPARAM carries the address of the local search record, which outlives the whole
            // EnumWindows call.
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[256] = {};
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Window classes compare without regard to case, as FindWindow does.
            if (owner == s->processId && ::GetClassNameW(window, name, 256) > 0 && ::lstrcmpiW(name, s->className) == 0 &&
                ::IsWindowVisible(window)) {
                s->found = window;
                // Returning FALSE stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// An empty result is what the tests take to mean that no install was recorded.
std::wstring RegistryValue(const wchar_t* name) {
    std::wstring value;
    Utils::ReadRegString(name, value);
    return value;
}

// Reads the file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ProductRunning() { return CDownloadInstaller::FindProcessByName(L"Vantorel.exe") != 0; }

void EndProduct() { TestSupport::EndProcessesNamed(L"Vantorel.exe"); }

// Builds the script the fake package follows: report progress 0.2, pause, install, copy the demo
// product in as Vantorel.exe, report 0.6, pause, report the paths, then extraReports, then
// State=Success. Extra lines therefore always arrive before the final state.
std::string PackageScript(const std::string& extraReports, int progressPauseMs) {
    // "copy" takes its path as it is (no escapes).
    const std::string product = Utf8((TestSupport::BinFolder() / L"demo_product.exe").wstring());
    const std::string pause = "sleep " + std::to_string(progressPauseMs) + "\n";
    // The package itself runs from a folder that goes with the run: its command line is
    // kept in the install folder.
    return "line Encode=UTF8\ncmdline {target}\\__Package_Vantorel.exe.cmdline\nline Progress=0.2\n" + pause + "install\ncopy " + product +
           " Vantorel.exe\nline Progress=0.6\n" + pause + "line InstPath={target}\nline ExePath={target}\\\\Vantorel.exe\n"
           "line UninstEp={target}\\\\uninst.ep\n" + extraReports + "line State=Success\n";
}

// Writes fake_package.exe with the script, padded to kPackageSize, into a temporary folder and
// returns its bytes. The write is only EXPECTed, so a failed write records a failure and the test
// goes on with whatever the read gives.
std::string PackageBytes(const std::string& script) {
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / L"package.exe";
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package, script,
                                              kPackageSize));
    return FixtureScripts::ReadFile(package);
}

// Publishes the bytes under the name with the given signer and returns the URL that -downloadurl
// takes.
std::wstring PublishPackage(const std::string& name, const std::string& script,
                            PipelineTests::DownloadService::Signer signer) {
    PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    service.Publish(name, PackageBytes(script), signer);
    return service.WideUrl("/files/{md5}/" + name);
}

// Starts each test from no recorded install and no running product, so nothing left by an earlier
// test is seen.
void InstallerWindow::SetUp() {
    ForgetInstall();
    EndProduct();
}

void InstallerWindow::TearDown() {
    // The installer ends before the product is ended, and the record is removed last.
    installer_.reset();  // ends one that a failed test left running
    EndProduct();
    ForgetInstall();
}

// Deletes the whole product key under HKEY_CURRENT_USER; a key that is not there is simply left
// alone.
void InstallerWindow::ForgetInstall() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

// Records a fake earlier install in a temporary folder. With withProduct the demo product is
// copied in; fs::copy_file with default options throws if Vantorel.exe is already there.
fs::path InstallerWindow::RecordPreviousInstall(bool withProduct) {
    const fs::path previous = temp_.Path() / L"previous";
    fs::create_directories(previous);
    // Its language decides the window's (the tests read Chinese texts).
    std::ofstream(previous / L"config.ini", std::ios::binary) << "[Install]\r\nLanguage=zh-CN\r\n";
    if (withProduct) fs::copy_file(TestSupport::BinFolder() / L"demo_product.exe", previous / L"Vantorel.exe");
    Utils::WriteRegString(L"InstallPath", previous.wstring());
    return previous;
}

// The reporting switch always comes before the caller's arguments. ASSERT_TRUE returns only from
// this function, so the calling test keeps running.
void InstallerWindow::StartInstaller(const std::wstring& arguments) {
    installer_ = TestSupport::StartProcess(Quoted((TestSupport::BinFolder() / L"VantorelInstaller.exe").wstring()) +
                                           L" -isenableappusage=false " + arguments);
    ASSERT_TRUE(installer_.has_value());
}

// Records a failure when the window never appears, but still returns nullptr.
HWND InstallerWindow::MainWindow() {
    const HWND window = WaitForInstallerWindowOfClass(kMainWindow);
    EXPECT_NE(window, nullptr) << "the installer window did not appear";
    return window;
}

HWND InstallerWindow::InstallerWindowOfClass(const wchar_t* className) {
    return installer_ ? VisibleWindowOfClass(installer_->processId, className) : nullptr;
}

// Gives back the last lookup, which is nullptr if WaitFor gave up.
HWND InstallerWindow::WaitForInstallerWindowOfClass(const wchar_t* className) {
    HWND window = nullptr;
    WaitFor([&] { return (window = InstallerWindowOfClass(className)) != nullptr; });
    return window;
}

std::optional<DWORD> InstallerWindow::WaitForInstallerExit() {
    return TestSupport::WaitForExit(*installer_, kRunLimitMs);
}

// Each round first checks that the window class is not shown, then waits up to kExitPollMs for the
// exit. A window seen at any point fails the test at once.
std::optional<DWORD> InstallerWindow::WaitForInstallerExitWithout(const wchar_t* className) {
    const ULONGLONG end = ::GetTickCount64() + kRunLimitMs;
    while (::GetTickCount64() < end) {
        if (InstallerWindowOfClass(className) != nullptr) {
            ADD_FAILURE() << "the installer showed " << Utf8(className) << " on its way out";
            return std::nullopt;
        }
        if (const auto code = TestSupport::WaitForExit(*installer_, kExitPollMs)) return code;
    }
    return std::nullopt;
}

// Looks only at direct children: entries whose parent id is the installer's and whose file name
// matches without regard to case.
bool InstallerWindow::InstallerRunsChild(const wchar_t* exeName) const {
    if (!installer_) return false;
    // A failed snapshot is INVALID_HANDLE_VALUE, as files are.
    const Utils::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == installer_->processId && ::lstrcmpiW(entry.szExeFile, exeName) == 0) {
            return true;
        }
    }
    return false;
}

// The installer must already have ended, checked with a zero wait. An expected product gets up to
// 60 seconds to appear; when none is expected, it is checked once without waiting.
bool InstallerWindow::ProductRunsAfterExit(bool expected) {
    EXPECT_NE(TestSupport::WaitForExit(*installer_, 0), std::nullopt) << "asked while the installer still runs";
    return expected ? WaitFor(ProductRunning, 60) : ProductRunning();
}

// Points the automation tool at the installer process, with id 0 before any start.
std::wstring InstallerWindow::ToolOptions() const {
    return L"--process=" + std::to_wstring(installer_ ? installer_->processId : 0) + L" ";
}

// One snapshot of the window's tree, taken without waiting.
std::vector<TestSupport::ElementLine> InstallerWindow::Tree(const wchar_t* windowClass) {
    return TestSupport::ParseElementLines(
        TestSupport::RunUiAutomation(ToolOptions() + L"tree " + windowClass).output);
}

// Reruns the tree command on each poll for up to 60 seconds. The last tree text is kept so that a
// failure shows what was on screen at the final try.
std::optional<TestSupport::ElementLine> InstallerWindow::WaitForElementWhere(
    const wchar_t* windowClass, const std::function<bool(const TestSupport::ElementLine&)>& wanted,
    const std::string& description) {
    std::optional<TestSupport::ElementLine> element;
    std::string tree;
    WaitFor(
        [&] {
            tree = TestSupport::RunUiAutomation(ToolOptions() + L"tree " + windowClass).output;
            for (const TestSupport::ElementLine& line : TestSupport::ParseElementLines(tree)) {
                if (wanted(line)) {
                    element = line;
                    return true;
                }
            }
            return false;
        },
        60);
    EXPECT_TRUE(element) << description << " is not shown in " << Utf8(windowClass) << ":\n" << tree;
    return element;
}

std::optional<TestSupport::ElementLine> InstallerWindow::WaitForElement(const wchar_t* windowClass,
                                                                        const std::wstring& name) {
    // The tool waits on its own; afterwards, only the output line whose name equals the text
    // counts.
    const TestSupport::ToolRun run = TestSupport::RunUiAutomation(ToolOptions() + L"--wait=" +
                                                                  std::to_wstring(kElementWaitSeconds) + L" find " +
                                                                  windowClass + L" " + ToolArgument(name));
    auto element = TestSupport::ElementNamed(TestSupport::ParseElementLines(run.output), Utf8(name));
    EXPECT_TRUE(element) << Utf8(name) << " is not shown in " << Utf8(windowClass) << " (exit code " << run.exitCode
                         << "): " << run.output;
    return element;
}

void InstallerWindow::Press(const wchar_t* windowClass, const std::wstring& name) {
    const TestSupport::ToolRun run =
        TestSupport::RunUiAutomation(ToolOptions() + L"--wait=" + std::to_wstring(kElementWaitSeconds) + L" press " +
                                     windowClass + L" " + ToolArgument(name));
    ASSERT_EQ(run.exitCode, 0u) << Utf8(name) << " " << run.output;
}

// Waits until the element is shown and is neither unavailable nor invisible. It then checks that
// the window still exists and handles messages, and clicks the element's place through xdotool.
// Each try that finds nothing records a failure inside WaitForElement.
void InstallerWindow::ClickForReal(const wchar_t* windowClass, const std::wstring& name) {
    std::optional<TestSupport::ElementLine> element;
    ASSERT_TRUE(WaitFor(
        [&] {
            element = WaitForElement(windowClass, name);
            return element && !TestSupport::HasState(*element, "unavailable") &&
                   !TestSupport::HasState(*element, "invisible");
        },
        kElementWaitSeconds))
        << Utf8(name) << " is not available";
    const HWND window = InstallerWindowOfClass(windowClass);
    ASSERT_NE(window, nullptr) << Utf8(windowClass) << " is gone";
    ASSERT_TRUE(TestSupport::ReadyForInput(window)) << Utf8(windowClass) << " handles no messages";
    ASSERT_TRUE(TestSupport::XdotoolClick(*element)) << "xdotool failed";
}

// Sets the field's value through the automation tool rather than by typing keys.
void InstallerWindow::Type(const wchar_t* windowClass, const std::wstring& name, const std::wstring& text) {
    const TestSupport::ToolRun run = TestSupport::RunUiAutomation(
        ToolOptions() + L"--wait=" + std::to_wstring(kElementWaitSeconds) + L" set " + windowClass + L" " +
        ToolArgument(name) + L" " + ToolArgument(text));
    ASSERT_EQ(run.exitCode, 0u) << Utf8(name) << " " << run.output;
}

}  // namespace E2eTests
