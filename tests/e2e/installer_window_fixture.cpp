#include "tests/e2e/installer_window_fixture.h"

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
constexpr DWORD kRunLimitMs = 180000;

std::wstring ToolArgument(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

std::string Utf8(const std::wstring& text) { return Utils::WideToMultiByte(text, CP_UTF8); }

HWND VisibleWindowOfClass(const wchar_t* className) {
    const HWND window = ::FindWindowW(className, nullptr);
    return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

HWND WaitForWindowOfClass(const wchar_t* className) {
    HWND window = nullptr;
    WaitFor([&] { return (window = VisibleWindowOfClass(className)) != nullptr; });
    return window;
}

std::wstring RegistryValue(const wchar_t* name) {
    std::wstring value;
    Utils::ReadRegString(name, value);
    return value;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ProductRunning() { return CDownloadInstaller::FindProcessByName(L"Vantorel.exe") != 0; }

void EndProduct() { TestSupport::EndProcessesNamed(L"Vantorel.exe"); }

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

std::string PackageBytes(const std::string& script) {
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / L"package.exe";
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package, script,
                                              kPackageSize));
    return FixtureScripts::ReadFile(package);
}

std::wstring PublishPackage(const std::string& name, const std::string& script,
                            PipelineTests::DownloadService::Signer signer) {
    PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    service.Publish(name, PackageBytes(script), signer);
    return service.WideUrl("/files/{md5}/" + name);
}

void InstallerWindow::SetUp() {
    ForgetInstall();
    EndProduct();
}

void InstallerWindow::TearDown() {
    installer_.reset();  // ends one that a failed test left running
    EndProduct();
    ForgetInstall();
}

void InstallerWindow::ForgetInstall() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

fs::path InstallerWindow::RecordPreviousInstall(bool withProduct) {
    const fs::path previous = temp_.Path() / L"previous";
    fs::create_directories(previous);
    // Its language decides the window's (the tests read Chinese texts).
    std::ofstream(previous / L"config.ini", std::ios::binary) << "[Install]\r\nLanguage=zh-CN\r\n";
    if (withProduct) fs::copy_file(TestSupport::BinFolder() / L"demo_product.exe", previous / L"Vantorel.exe");
    Utils::WriteRegString(L"InstallPath", previous.wstring());
    return previous;
}

void InstallerWindow::StartInstaller(const std::wstring& arguments) {
    installer_ = TestSupport::StartProcess(Quoted((TestSupport::BinFolder() / L"VantorelInstaller.exe").wstring()) +
                                           L" -isenableappusage=false " + arguments);
    ASSERT_TRUE(installer_.has_value());
}

HWND InstallerWindow::MainWindow() {
    const HWND window = WaitForWindowOfClass(kMainWindow);
    EXPECT_NE(window, nullptr) << "the installer window did not appear";
    return window;
}

std::optional<DWORD> InstallerWindow::WaitForInstallerExit() {
    return TestSupport::WaitForExit(*installer_, kRunLimitMs);
}

std::vector<TestSupport::ElementLine> InstallerWindow::Tree(const wchar_t* windowClass) {
    return TestSupport::ParseElementLines(TestSupport::RunUiAutomation(std::wstring(L"tree ") + windowClass).output);
}

std::optional<TestSupport::ElementLine> InstallerWindow::WaitForElementWhere(
    const wchar_t* windowClass, const std::function<bool(const TestSupport::ElementLine&)>& wanted,
    const std::string& description) {
    std::optional<TestSupport::ElementLine> element;
    std::string tree;
    WaitFor(
        [&] {
            tree = TestSupport::RunUiAutomation(std::wstring(L"tree ") + windowClass).output;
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
    const std::string wanted = Utf8(name);
    return WaitForElementWhere(
        windowClass, [&](const TestSupport::ElementLine& line) { return TestSupport::Field(line, "name") == wanted; },
        wanted);
}

void InstallerWindow::Press(const wchar_t* windowClass, const std::wstring& name) {
    ASSERT_TRUE(WaitForElement(windowClass, name));
    const TestSupport::ToolRun run =
        TestSupport::RunUiAutomation(L"press " + std::wstring(windowClass) + L" " + ToolArgument(name));
    ASSERT_EQ(run.exitCode, 0u) << Utf8(name) << " " << run.output;
}

void InstallerWindow::ClickForReal(const wchar_t* windowClass, const std::wstring& name) {
    const auto element = WaitForElement(windowClass, name);
    ASSERT_TRUE(element);
    TestSupport::XdotoolClick(*element);
}

void InstallerWindow::Type(const wchar_t* windowClass, const std::wstring& name, const std::wstring& text) {
    ASSERT_TRUE(WaitForElement(windowClass, name));
    const TestSupport::ToolRun run = TestSupport::RunUiAutomation(L"set " + std::wstring(windowClass) + L" " +
                                                                  ToolArgument(name) + L" " + ToolArgument(text));
    ASSERT_EQ(run.exitCode, 0u) << Utf8(name) << " " << run.output;
}

}  // namespace E2eTests
