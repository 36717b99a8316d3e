// The real VantorelInstaller.exe in its window, driven by real X11 input (xdotool) at
// the places the shipped layout puts its controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/analytics/collector_process.h"
#include "tests/e2e/installer_window_fixture.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/support/host_programs.h"

namespace E2eTests {
namespace {

namespace fs = std::filesystem;
using TestSupport::Quoted;

// What the tests click, by the names the accessibility tree gives them.
constexpr wchar_t kDefaultInstallButton[] = L"立即安装";
constexpr wchar_t kCloseButton[] = L"关闭";

TEST_F(InstallerWindow, DefaultInstallByARealClickEndsOnTheFinishedPage) {
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_default.exe", PackageScript("")) +
                   L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickForReal(kMainWindow, kDefaultInstallButton);

    std::wstring folder;
    ASSERT_TRUE(WaitFor([&] { return !(folder = RegistryValue(L"InstallPath")).empty(); }));
    EXPECT_TRUE(folder.ends_with(L"\\Vantorel")) << fs::path(folder).string();
    EXPECT_EQ(RegistryValue(L"UnInstallEp"), folder + L"\\uninst.ep");
    EXPECT_TRUE(fs::exists(fs::path(folder) / L"Vantorel.exe"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / L"set.ini"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / L"uninst.ep"));
    const std::string commandLine = ReadText(fs::path(folder) / L"__Package_Vantorel.exe.cmdline");
    EXPECT_NE(commandLine.find("-dsc=true"), std::string::npos) << commandLine;
    EXPECT_NE(commandLine.find("-ssc=true"), std::string::npos) << commandLine;
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(fs::path(folder) / L"__Package_Vantorel.exe"); }))
        << "the package is deleted once it has run";

    // The finished page closes without a question.
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExitWithout(L"ExitTipWnd"), std::optional<DWORD>(0));
}

// The package asks for the window to close 3 s after success ("FinsihCloseDetention" is
// the key as packages print it): nobody closes it, yet the installer ends.
TEST_F(InstallerWindow, FinishedPageClosesByItselfAfterTheDelayThePackageAsks) {
    StartInstaller(L"\"-downloadurl=" +
                   PublishPackage("window_closing.exe", PackageScript("line FinsihCloseDetention=3000\n")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickForReal(kMainWindow, kDefaultInstallButton);
    ASSERT_TRUE(WaitFor([&] { return !RegistryValue(L"InstallPath").empty(); }));
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// What the maker learns of a whole install through the window, decoded at a collector:
// the click, the install page's view and the task timings, in the order they happened.
TEST_F(InstallerWindow, WholeInstallReportsClickViewAndTasksInOrder) {
    AnalyticsTests::CollectorProcess collector;
    const E2eTests::ReportingProgramCopy copy(L"VantorelInstaller.exe", collector.UploadUrl());
    installer_ = TestSupport::StartProcess(Quoted(copy.Program().wstring()) + L" \"-downloadurl=" +
                                           PublishPackage("window_reports.exe", PackageScript("")) + L"\"");
    ASSERT_TRUE(installer_.has_value());
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickForReal(kMainWindow, kDefaultInstallButton);
    ASSERT_TRUE(WaitFor([&] { return !RegistryValue(L"InstallPath").empty(); }));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    ASSERT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));

    std::vector<std::string> events;
    double downloadSeconds = 0.0;
    for (const Json::Value& upload : collector.Uploads()) {
        for (const Json::Value& record : upload["records"]) {
            const Json::Value& properties = record["properties"];
            const std::string name = properties.isMember("qm_task_name") ? properties["qm_task_name"].asString()
                                                                         : properties["qm_name"].asString();
            events.push_back(record["event"].asString() + ":" + name);
            if (name == "大包下载完毕") downloadSeconds = properties["qm_task_elapsed"].asDouble();
            EXPECT_EQ(properties["qmc_ab"], "IN") << name;
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"QmEventClick:立即安装", "QmEventView:安装中",
                                                "QmEventTask:下载器启动", "QmEventTask:开始下载大包",
                                                "QmEventTask:大包下载完毕", "QmEventTask:安装成功"}));
    EXPECT_GT(downloadSeconds, 0.0);
}

TEST_F(InstallerWindow, ProductRunningAtStartGivesOnePromptAndTheWindowCloses) {
    const fs::path previous = RecordPreviousInstall(true);
    auto product = TestSupport::StartProcess(Quoted((previous / L"Vantorel.exe").wstring()));
    ASSERT_TRUE(product.has_value());
    ASSERT_TRUE(WaitFor(ProductRunning));

    StartInstaller(L"-downloadurl=http://127.0.0.1:9/none.exe");
    const HWND prompt = WaitForInstallerWindowOfClass(L"MessageBox1Wnd");
    ASSERT_NE(prompt, nullptr);
    ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForInstallerExitWithout(L"InstalledPathTipWnd"), std::optional<DWORD>(0));
}

TEST_F(InstallerWindow, InsNewStartsAtOnceAndLaterAfterAFailedDownloadCloses) {
    RecordPreviousInstall();
    // Nothing listens there: the download fails, and the network prompt asks.
    StartInstaller(L"-insnew=true -downloadurl=http://127.0.0.1:" +
                   std::to_wstring(TestSupport::FreeLocalPort()) + L"/none.exe");
    const HWND prompt = WaitForInstallerWindowOfClass(L"NetworkTipWnd");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(InstallerWindowOfClass(L"InstalledPathTipWnd"), nullptr);
    // Closed without "重新安装": later. A previous install is known, so the window goes.
    ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

TEST_F(InstallerWindow, AltF4IsIgnoredWhileInstalling) {
    const std::wstring url = PublishPackage(
        "window_slow.exe", PackageScript("", 1500));
    StartInstaller(L"\"-downloadurl=" + url + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickForReal(kMainWindow, kDefaultInstallButton);
    // The package has started (the installer's own: another test program may run one too).
    ASSERT_TRUE(WaitFor([&] { return InstallerRunsChild(L"__Package_Vantorel.exe"); }));
    ASSERT_TRUE(TestSupport::Xdotool({"key", "alt+F4"}));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    // Still there when the install has finished...
    ASSERT_TRUE(WaitFor([&] { return !RegistryValue(L"InstallPath").empty(); }));
    EXPECT_TRUE(::IsWindow(window));
    // ...and on the finished page a close is a close.
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

TEST_F(InstallerWindow, CloseButtonAsksAndNoKeepsTheWindow) {
    StartInstaller(L"-downloadurl=http://127.0.0.1:9/none.exe");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickForReal(kMainWindow, kCloseButton);
    const HWND prompt = WaitForInstallerWindowOfClass(L"ExitTipWnd");
    ASSERT_NE(prompt, nullptr);
    // Closed without "是": the installer stays.
    ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return InstallerWindowOfClass(L"ExitTipWnd") == nullptr; }));
    EXPECT_TRUE(::IsWindowVisible(window));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace E2eTests
