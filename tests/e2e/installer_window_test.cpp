// The real VantorelInstaller.exe in its window on the virtual display, installing from
// the download service with the scripted fake package, driven by real X11 input
// (xdotool) at the places the shipped layout puts its controls. What is checked is what
// a person would look at: the window and its prompts, the install folder, the registry,
// the product that opens.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pipeline/download_installer.h"
#include "tests/analytics/collector_process.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/support/host_programs.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/code_page.h"
#include "utils/registry.h"

namespace {

namespace fs = std::filesystem;
using PipelineTests::DownloadService;
using TestSupport::Quoted;

constexpr uint64_t kPackageSize = 2 * 1024 * 1024;  // above the downloaders' 1 MiB floor
constexpr DWORD kRunLimitMs = 180000;

// Where the shipped layout puts what the tests click, from the window's top-left corner.
constexpr POINT kDefaultInstallButton{235, 303};
constexpr POINT kCloseButton{578, 17};

bool WaitFor(const std::function<bool()>& condition, int seconds = 120) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

HWND VisibleWindowOfClass(const wchar_t* className) {
    const HWND window = ::FindWindowW(className, nullptr);
    return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

HWND WaitForWindowOfClass(const wchar_t* className) {
    HWND window = nullptr;
    WaitFor([&] { return (window = VisibleWindowOfClass(className)) != nullptr; });
    return window;
}

void Xdotool(const std::wstring& arguments) {
    TestSupport::StartHostProgram("/usr/bin/xdotool", arguments);
}

POINT OnScreen(HWND window, POINT at) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    return {frame.left + at.x, frame.top + at.y};
}

// The brand blue of buttons, check marks and the title strip: the control is drawn.
bool IsBrandBlueAt(POINT screenPoint) {
    const HDC screen = ::GetDC(nullptr);
    const COLORREF pixel = ::GetPixel(screen, screenPoint.x, screenPoint.y);
    ::ReleaseDC(nullptr, screen);
    return pixel != CLR_INVALID && GetBValue(pixel) > 200 && GetRValue(pixel) < 120;
}

// A real left click at a point of the window; xdotool runs on its own, so the caller
// waits for what the click causes.
void ClickAt(HWND window, POINT at) {
    const POINT point = OnScreen(window, at);
    Xdotool(L"mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y) + L" click 1");
}

// The same, once the control there shows in the brand blue (a click on a window that
// has not painted yet would be lost).
void ClickWhenDrawn(HWND window, POINT at) {
    ASSERT_TRUE(WaitFor([&] { return IsBrandBlueAt(OnScreen(window, at)); })) << "nothing drawn at " << at.x << "," << at.y;
    ClickAt(window, at);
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

void EndProduct() {
    while (const DWORD id = CDownloadInstaller::FindProcessByName(L"Vantorel.exe")) {
        const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process) break;
        ::TerminateProcess(process, 0);
        ::WaitForSingleObject(process, 5000);
        ::CloseHandle(process);
    }
}

// The package's script: installs into the folder it is given, puts the product window
// there as "Vantorel.exe", leaves its own command line beside itself, reports.
std::string PackageScript(const std::string& extraReports, int progressPauseMs = 200) {
    // "copy" takes its path as it is (no escapes).
    const std::string product =
        Utils::WideToMultiByte((TestSupport::BinFolder() / L"demo_product.exe").wstring(), CP_UTF8);
    const std::string pause = "sleep " + std::to_string(progressPauseMs) + "\n";
    return "line Encode=UTF8\ncmdline\nline Progress=0.2\n" + pause + "install\ncopy " + product +
           " Vantorel.exe\nline Progress=0.6\n" + pause + "line InstPath={target}\nline ExePath={target}\\\\Vantorel.exe\n"
           "line UninstEp={target}\\\\uninst.ep\n" + extraReports + "line State=Success\n";
}

std::wstring PublishPackage(const std::string& name, const std::string& script) {
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / name;
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package, script,
                                              kPackageSize));
    DownloadService& service = DownloadService::Get();
    service.Publish(name, FixtureScripts::ReadFile(package));
    return service.WideUrl("/files/{md5}/" + name);
}

class InstallerWindow : public testing::Test {
protected:
    void SetUp() override {
        ForgetInstall();
        EndProduct();
    }
    void TearDown() override {
        EndProduct();
        ForgetInstall();
    }
    static void ForgetInstall() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

    void StartInstaller(const std::wstring& arguments) {
        installer_ = TestSupport::StartProcess(Quoted((TestSupport::BinFolder() / L"VantorelInstaller.exe").wstring()) +
                                               L" -isenableappusage=false " + arguments);
        ASSERT_TRUE(installer_.has_value());
    }
    HWND MainWindow() {
        const HWND window = WaitForWindowOfClass(L"MainWnd");
        EXPECT_NE(window, nullptr) << "the installer window did not appear";
        return window;
    }
    std::optional<DWORD> WaitForInstallerExit() { return TestSupport::WaitForExit(*installer_, kRunLimitMs); }

    std::optional<TestSupport::StartedProcess> installer_;
    TestSupport::TempFolder temp_;
};

TEST_F(InstallerWindow, DefaultInstallByARealClickEndsOnTheFinishedPage) {
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_default.exe", PackageScript("")) +
                   L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickWhenDrawn(window, kDefaultInstallButton);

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

    // The finished page closes without a question.
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
    EXPECT_EQ(VisibleWindowOfClass(L"ExitTipWnd"), nullptr);
}

// The package asks for the window to close 3 s after success ("FinsihCloseDetention" is
// the key as packages print it): nobody closes it, yet the installer ends.
TEST_F(InstallerWindow, FinishedPageClosesByItselfAfterTheDelayThePackageAsks) {
    StartInstaller(L"\"-downloadurl=" +
                   PublishPackage("window_closing.exe", PackageScript("line FinsihCloseDetention=3000\n")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ClickWhenDrawn(window, kDefaultInstallButton);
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
    ClickWhenDrawn(window, kDefaultInstallButton);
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
    const fs::path previous = temp_.Path() / L"previous";
    fs::create_directories(previous);
    fs::copy_file(TestSupport::BinFolder() / L"demo_product.exe", previous / L"Vantorel.exe");
    Utils::WriteRegString(L"InstallPath", previous.wstring());
    auto product = TestSupport::StartProcess(Quoted((previous / L"Vantorel.exe").wstring()));
    ASSERT_TRUE(product.has_value());
    ASSERT_TRUE(WaitFor([] { return CDownloadInstaller::FindProcessByName(L"Vantorel.exe") != 0; }));

    StartInstaller(L"-downloadurl=http://127.0.0.1:9/none.exe");
    const HWND prompt = WaitForWindowOfClass(L"MessageBox1Wnd");
    ASSERT_NE(prompt, nullptr);
    ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
    EXPECT_EQ(VisibleWindowOfClass(L"InstalledPathTipWnd"), nullptr);
}

TEST_F(InstallerWindow, InsNewStartsAtOnceAndLaterAfterAFailedDownloadCloses) {
    const fs::path previous = temp_.Path() / L"previous";
    fs::create_directories(previous);
    Utils::WriteRegString(L"InstallPath", previous.wstring());
    // Nothing listens there: the download fails, and the network prompt asks.
    StartInstaller(L"-insnew=true -downloadurl=http://127.0.0.1:" +
                   std::to_wstring(TestSupport::FreeLocalPort()) + L"/none.exe");
    const HWND prompt = WaitForWindowOfClass(L"NetworkTipWnd");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(VisibleWindowOfClass(L"InstalledPathTipWnd"), nullptr);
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
    ClickWhenDrawn(window, kDefaultInstallButton);
    // The package has started: the progress page shows.
    ASSERT_TRUE(WaitFor([] { return CDownloadInstaller::FindProcessByName(L"__Package_Vantorel.exe") != 0; }));
    Xdotool(L"key alt+F4");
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
    ASSERT_TRUE(WaitFor([&] { return IsBrandBlueAt(OnScreen(window, kDefaultInstallButton)); }));
    ClickAt(window, kCloseButton);
    const HWND prompt = WaitForWindowOfClass(L"ExitTipWnd");
    ASSERT_NE(prompt, nullptr);
    // Closed without "是": the installer stays.
    ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return VisibleWindowOfClass(L"ExitTipWnd") == nullptr; }));
    EXPECT_TRUE(::IsWindowVisible(window));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

}  // namespace
