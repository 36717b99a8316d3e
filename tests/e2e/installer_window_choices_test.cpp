// The choices a person makes in the installer window and what each leads to. The window
// is read and driven through its accessibility tree, as UI-automation tools and screen
// readers do; every flow also answers one question by a real X11 click where the tree
// shows the control.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/installer.h"
#include "tests/analytics/collector_process.h"
#include "tests/e2e/installer_window_fixture.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/pipeline/download_service.h"
#include "tests/support/host_programs.h"
#include "tests/support/internet_settings.h"
#include "tests/support/proxy_service.h"
#include "utils/code_page.h"
#include "utils/md5.h"
#include "utils/text_helpers.h"

namespace E2eTests {
namespace {

namespace fs = std::filesystem;
using TestSupport::ElementLine;
using TestSupport::Field;
using TestSupport::HasState;

constexpr wchar_t kNetworkPrompt[] = L"NetworkTipWnd";
constexpr wchar_t kAlreadyInstalledPrompt[] = L"InstalledPathTipWnd";
constexpr wchar_t kNoticePrompt[] = L"MessageBox2Wnd";
constexpr wchar_t kDesktopShortcutBox[] = L"创建桌面快捷方式";
constexpr wchar_t kStartShortcutBox[] = L"添加到快速启动栏";
constexpr wchar_t kFolderEdit[] = L"installDirEdit";
constexpr wchar_t kPackageCommandLine[] = L"__Package_Vantorel.exe.cmdline";
// What another program posts to the installer window for its launch report.
constexpr UINT kLaunchReportMessage = WM_USER + 200;

std::wstring WithForwardSlashes(const fs::path& folder) { return Utils::ReplaceAll(folder.wstring(), L"\\", L"/"); }

// The folder the installer proposes on the custom page.
std::wstring ProposedFolder(const std::vector<ElementLine>& tree) {
    const auto edit = TestSupport::ElementNamed(tree, Utf8(kFolderEdit));
    return edit ? Utils::MultiByteToWide(Field(*edit, "value"), CP_UTF8) : L"";
}

// The install the package recorded, once it has: its folder.
std::wstring WaitForInstall() {
    std::wstring folder;
    EXPECT_TRUE(WaitFor([&] { return !(folder = RegistryValue(L"InstallPath")).empty(); })) << "nothing installed";
    return folder;
}

class InstallerChoices : public InstallerWindow {
protected:
    // Polls the tree until the check box shows the state.
    bool BoxReaches(const wchar_t* name, bool checked) {
        return WaitFor(
            [&] {
                const auto box = TestSupport::ElementNamed(Tree(kMainWindow), Utf8(name));
                return box && HasState(*box, "checked") == checked;
            },
            60);
    }
    void Uncheck(const wchar_t* name) {
        Press(kMainWindow, name);
        EXPECT_TRUE(BoxReaches(name, false)) << Utf8(name);
    }
    // Leaves the finished page; it closes without a question.
    void CloseFinishedWindow() {
        ::PostMessageW(MainWindow(), WM_CLOSE, 1, 0);
        EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
    }
};

struct CustomInstallCase {
    const char* label;
    bool typeFolder;    // a folder of its own, typed with forward slashes; else the proposed one
    bool uncheckBoxes;  // both shortcut boxes
    const char* shortcutSwitches;
};

class CustomInstall : public InstallerChoices, public testing::WithParamInterface<CustomInstallCase> {};

TEST_P(CustomInstall, InstallsWhereTheCustomPageSaysWithTheBoxesAsTheyStand) {
    const CustomInstallCase& c = GetParam();
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_custom.exe", PackageScript("")) + L"\"");
    ClickForReal(kMainWindow, L"自定义安装");
    ASSERT_TRUE(WaitForElement(kMainWindow, kFolderEdit));

    const fs::path typed = temp_.Path() / L"custom place";
    std::wstring expected = ProposedFolder(Tree(kMainWindow));
    if (c.typeFolder) {
        Type(kMainWindow, kFolderEdit, WithForwardSlashes(typed));
        expected = typed.wstring() + L"\\Vantorel";
    }
    if (c.uncheckBoxes) {
        Uncheck(kDesktopShortcutBox);
        Uncheck(kStartShortcutBox);
    }
    Press(kMainWindow, L"立即安装");

    const std::wstring folder = WaitForInstall();
    EXPECT_EQ(Utf8(folder), Utf8(expected));
    EXPECT_FALSE(folder.ends_with(L"\\Vantorel\\Vantorel")) << "a kept folder gets no second subfolder";
    const std::string commandLine = ReadText(fs::path(folder) / kPackageCommandLine);
    EXPECT_NE(commandLine.find(c.shortcutSwitches), std::string::npos) << commandLine;
    EXPECT_NE(commandLine.find("-instdir=\"" + Utf8(expected) + "\""), std::string::npos) << commandLine;
    CloseFinishedWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CustomInstall,
    testing::Values(CustomInstallCase{"TypedFolderNoShortcuts", true, true, "-dsc=false -ssc=false"},
                    CustomInstallCase{"ProposedFolderKept", false, false, "-dsc=true -ssc=true"}),
    [](const testing::TestParamInfo<CustomInstallCase>& info) { return std::string(info.param.label); });

// The first download finds nothing (the package is published only while the network
// prompt asks); "重新安装" starts again from the custom page's folder and boxes.
TEST_F(InstallerChoices, RetryAfterAFailedDownloadKeepsTheCustomFolderAndBoxes) {
    PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    // Signed now, so that the URL can carry the digest of what will be served.
    const std::string package = service.Sign(PackageBytes(PackageScript("")));
    StartInstaller(L"\"-downloadurl=" + service.WideUrl("/files/" + Utils::Md5Hex(package) + "/window_retry.exe") +
                   L"\"");
    Press(kMainWindow, L"自定义安装");
    const fs::path typed = temp_.Path() / L"retried";
    Type(kMainWindow, kFolderEdit, WithForwardSlashes(typed));
    Uncheck(kDesktopShortcutBox);
    Press(kMainWindow, L"立即安装");

    ASSERT_TRUE(WaitForElement(kNetworkPrompt, L"重新安装"));
    service.Publish("window_retry.exe", package, PipelineTests::DownloadService::Signer::None);
    ClickForReal(kNetworkPrompt, L"重新安装");

    const std::wstring folder = WaitForInstall();
    EXPECT_EQ(Utf8(folder), Utf8(typed.wstring() + L"\\Vantorel"));
    const std::string commandLine = ReadText(fs::path(folder) / kPackageCommandLine);
    EXPECT_NE(commandLine.find("-dsc=false -ssc=true"), std::string::npos) << commandLine;
    CloseFinishedWindow();
}

// Behind a proxy that wants a password the user never gave, the network prompt names the
// proxy and its 407 instead of blaming the network; "稍后再试" goes back to the start.
TEST_F(InstallerChoices, RefusingProxyIsNamedInTheNetworkPrompt) {
    const TestSupport::ProxyService& proxy = TestSupport::ProxyService::Get();
    const TestSupport::ScopedInternetSettings settings({false, "", proxy.BasicProxy(), ""});
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_proxy.exe", PackageScript("")) + L"\"");
    Press(kMainWindow, L"立即安装");

    const std::wstring named = L"代理服务器" + Utils::MultiByteToWide(proxy.BasicProxy(), CP_UTF8) +
                               L"拒绝了请求，状态码=407，请检查代理设置后重试";
    EXPECT_TRUE(WaitForElement(kNetworkPrompt, named));
    ClickForReal(kNetworkPrompt, L"稍后再试");
    EXPECT_TRUE(WaitForElement(kMainWindow, L"立即安装")) << "the welcome page is back";
    Press(kMainWindow, L"关闭");
    Press(L"ExitTipWnd", L"是");
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// "稍后再试": with an earlier install to fall back on the installer ends; without one it
// stays on the page the install started from.
TEST_F(InstallerChoices, LaterClosesOnlyWhenAnEarlierInstallIsKnown) {
    const std::wstring nowhere =
        L"-downloadurl=http://127.0.0.1:" + std::to_wstring(TestSupport::FreeLocalPort()) + L"/none.exe";
    for (const bool earlierInstall : {true, false}) {
        SCOPED_TRACE(earlierInstall ? "earlier install" : "first install");
        ForgetInstall();
        if (earlierInstall) {
            RecordPreviousInstall();
            StartInstaller(L"-insnew=true " + nowhere);
        } else {
            StartInstaller(nowhere);
            Press(kMainWindow, L"立即安装");
        }
        Press(kNetworkPrompt, L"稍后再试");
        if (earlierInstall) {
            EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
        } else {
            EXPECT_TRUE(WaitForElement(kMainWindow, L"立即安装")) << "the welcome page is back";
            ClickForReal(kMainWindow, L"关闭");
            EXPECT_TRUE(WaitForElement(L"ExitTipWnd", L"您确定要退出安装吗？"));
            ClickForReal(L"ExitTipWnd", L"是");
            EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
        }
    }
}

// With 60 % given to the download, the install's first step (the runner's own report of
// 0 as the package starts) shows 65 %; then the package fails: its own text is shown, the
// bar and its label stay at 65 (only a bar at 70 or more goes back to 0), and the welcome
// page returns.
TEST_F(InstallerChoices, InstallFailureShowsThePackagesTextAndKeepsTheBarBelowTheInstallShare) {
    const std::wstring url =
        PublishPackage("window_failing.exe", "line Encode=UTF8\nline Error=磁盘写入失败，请检查磁盘后重试\n");
    StartInstaller(L"-downloadscale=0.6 \"-downloadurl=" + url + L"\"");
    Press(kMainWindow, L"立即安装");

    // The value is the rest of the package's line: its carriage return comes along.
    const std::string packageText = Utf8(L"磁盘写入失败，请检查磁盘后重试");
    ASSERT_TRUE(WaitForElementWhere(
        kNoticePrompt, [&](const ElementLine& line) { return Field(line, "name").starts_with(packageText); },
        packageText));
    const std::vector<ElementLine> progressPage = Tree(kMainWindow);
    const auto bar = TestSupport::ElementNamed(progressPage, "installPrg");
    ASSERT_TRUE(bar);
    EXPECT_EQ(Field(*bar, "value"), "65");
    EXPECT_TRUE(std::any_of(progressPage.begin(), progressPage.end(), [](const ElementLine& line) {
        return Field(line, "name").starts_with(Utf8(L"正在安装中:65%"));
    })) << "the label shows 65 %";

    ClickForReal(kNoticePrompt, L"关闭");
    EXPECT_TRUE(WaitForElement(kMainWindow, L"立即安装")) << "the welcome page is back";
    EXPECT_TRUE(RegistryValue(L"InstallPath").empty());
    ::PostMessageW(MainWindow(), WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// A package the pinned publisher did not sign never starts: the user is told it could
// not be verified (the package prompt, not the network one), and the welcome page returns
// with nothing installed.
TEST_F(InstallerChoices, AnUnsignedPackageIsRefusedWithItsOwnText) {
    const std::wstring url = PublishPackage("window_unsigned.exe", PackageScript(""),
                                            PipelineTests::DownloadService::Signer::None);
    StartInstaller(L"\"-downloadurl=" + url + L"\"");
    Press(kMainWindow, L"立即安装");

    const std::string refusal = Utf8(kUnverifiedPackageText);
    ASSERT_TRUE(WaitForElementWhere(
        kNoticePrompt, [&](const ElementLine& line) { return Field(line, "name") == refusal; }, refusal));
    EXPECT_NE(refusal.find(Utf8(L"签名")), std::string::npos);
    EXPECT_EQ(::FindWindowW(L"NetworkTipWnd", nullptr), nullptr) << "the network prompt was shown";

    ClickForReal(kNoticePrompt, L"关闭");
    EXPECT_TRUE(WaitForElement(kMainWindow, L"立即安装")) << "the welcome page is back";
    EXPECT_TRUE(RegistryValue(L"InstallPath").empty());
    EXPECT_FALSE(ProductRunning());
    ::PostMessageW(MainWindow(), WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

struct AlreadyInstalledCase {
    const char* label;
    const wchar_t* answer;
    bool installs;      // into the earlier install's folder
    bool opensProduct;  // the earlier install's product
};

class AlreadyInstalled : public InstallerChoices, public testing::WithParamInterface<AlreadyInstalledCase> {};

TEST_P(AlreadyInstalled, ThePromptsAnswerDecides) {
    const AlreadyInstalledCase& c = GetParam();
    const fs::path previous = RecordPreviousInstall(true);
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_update.exe", PackageScript("")) + L"\"");
    ClickForReal(kAlreadyInstalledPrompt, c.answer);

    if (c.installs) {
        // The earlier install's record is there from the start: the package's own file
        // in the folder tells that it ran there.
        EXPECT_TRUE(WaitFor([&] { return fs::exists(previous / L"uninst.ep"); })) << "nothing installed there";
        ASSERT_TRUE(WaitForElement(kMainWindow, L"立即体验"));
        EXPECT_EQ(Utf8(RegistryValue(L"InstallPath")), Utf8(previous.wstring()));
        CloseFinishedWindow();
    } else {
        EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
        EXPECT_FALSE(fs::exists(previous / kPackageCommandLine)) << "nothing was installed";
    }
    EXPECT_EQ(ProductRunsAfterExit(c.opensProduct), c.opensProduct);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AlreadyInstalled,
    testing::Values(AlreadyInstalledCase{"InstallTheLatest", L"安装最新版本", true, false},
                    AlreadyInstalledCase{"OpenTheProduct", L"打开软件", false, true},
                    AlreadyInstalledCase{"Close", L"关闭", false, false}),
    [](const testing::TestParamInfo<AlreadyInstalledCase>& info) { return std::string(info.param.label); });

struct StartupStyleCase {
    const char* word;
    bool opensAtSuccess;   // by itself, on the finished page
    bool opensOnTryingIt;  // when "立即体验" is pressed
};

class StartupStyle : public InstallerChoices, public testing::WithParamInterface<StartupStyleCase> {};

TEST_P(StartupStyle, TheProductOpensWhenThePackageSays) {
    const StartupStyleCase& c = GetParam();
    StartInstaller(L"\"-downloadurl=" +
                   PublishPackage("window_startup.exe", PackageScript("line StartupStyle=" + std::string(c.word) + "\n")) +
                   L"\"");
    Press(kMainWindow, L"立即安装");
    ASSERT_TRUE(WaitForElement(kMainWindow, L"立即体验"));
    EXPECT_EQ(WaitFor(ProductRunning, c.opensAtSuccess ? 60 : 3), c.opensAtSuccess);
    EndProduct();

    ClickForReal(kMainWindow, L"立即体验");
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ProductRunsAfterExit(c.opensOnTryingIt), c.opensOnTryingIt);
}

INSTANTIATE_TEST_SUITE_P(Styles, StartupStyle,
                         testing::Values(StartupStyleCase{"AutoStartup", true, false},
                                         StartupStyleCase{"UserStartup", false, true}),
                         [](const testing::TestParamInfo<StartupStyleCase>& info) { return std::string(info.param.word); });

// Another program may post the launch report's message; the installer reports its
// launch once, however often it comes and although a download starts later.
TEST_F(InstallerChoices, LaunchMessageFromAnotherProcessIsReportedOnce) {
    AnalyticsTests::CollectorProcess collector;
    const ReportingProgramCopy copy(L"VantorelInstaller.exe", collector.UploadUrl());
    installer_ = TestSupport::StartProcess(TestSupport::Quoted(copy.Program().wstring()) + L" \"-downloadurl=" +
                                           PublishPackage("window_launch.exe", PackageScript("")) + L"\"");
    ASSERT_TRUE(installer_.has_value());
    ASSERT_TRUE(WaitForElement(kMainWindow, L"立即安装"));
    const HWND window = MainWindow();
    ASSERT_TRUE(::PostMessageW(window, kLaunchReportMessage, 0, 0));
    ASSERT_TRUE(::PostMessageW(window, kLaunchReportMessage, 0, 0));
    ClickForReal(kMainWindow, L"立即安装");
    WaitForInstall();
    CloseFinishedWindow();

    std::vector<std::string> tasks;
    for (const Json::Value& upload : collector.Uploads()) {
        for (const Json::Value& record : upload["records"]) {
            if (record["event"] == "QmEventTask") tasks.push_back(record["properties"]["qm_task_name"].asString());
        }
    }
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), Utf8(L"下载器启动")), 1);
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks.front(), Utf8(L"下载器启动")) << "the message came before the download";
}

}  // namespace
}  // namespace E2eTests
