// The installer's flow against a screen of plain records: pages, clicks, the checks
// before an attempt, and the reactions to status reports. The pipeline, the registry,
// the folders and the product it opens are real.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <limits>

#include "app/localisation/language_list.h"
#include "app/localisation/localisation.h"
#include "app/main_window/installer_flow.h"
#include "app/settings/installer_config.h"
#include "pipeline/status_callback.h"
#include "tests/app/recording_screen.h"
#include "tests/support/host_programs.h"
#include "tests/support/polling.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "ui/core/multi_language.h"
#include "ui/core/skin_resources.h"
#include "utils/registry.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::WaitFor;

// Every download of these tests goes to a port where nothing listens.
constexpr wchar_t kNowhere[] = L"http://127.0.0.1:9/nothing/here.exe";

// Ends every running copy of the product program, which the startup-style test starts. It is
// called after each check so a running copy cannot leak into the next one.
void EndProduct() { TestSupport::EndProcessesNamed(L"Vantorel.exe"); }

// Each test starts with the product's registry key removed and the download address on a port
// where nothing listens, so every download fails. TearDown restores the global record and clears
// the language strings and skin path that tests set.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey);
        // Every attempt's download fails quickly against this address, which the failure tests
        // rely on.
        g_InstallerConfig.DownloadUrl = kNowhere;
        // The four boxes start selected, so the install buttons are usable from the first click.
        screen.selected = {{L"treatyCb", true}, {L"treatyBtn", true}, {L"createDSCb", true}, {L"createQSCb", true}};
        // The screen keeps a pointer to the flow so it can hand events back to it.
        screen.flow = &flow;
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey);
        g_InstallerConfig = saved;
        SkinUI::ClearMultiLanguageStrings();
        SkinUI::SetResourcePath(L"");
    }
    // InitWindow runs first and the records are cleared after it, so a test sees only what follows
    // the setup.
    void Start() {
        flow.InitWindow();
        ClearRecords();
    }
    void ClearRecords() {
        screen.prompts.clear();
        screen.installs.clear();
        screen.closes.clear();
    }
    // Hands one report straight to the flow, as the window does when it handles the posted
    // message.
    void Status(int32_t code, double value = 0.0, const std::wstring& text = L"") {
        flow.OnStatus({code, value, text});
    }
    // An attempt started from a page, as a click's "install" notification starts it.
    void StartAttemptFrom(int page) {
        {
            // posted is filled by the pipeline from its own thread, hence the lock. It is emptied
            // so the wait below sees only this attempt's reports.
            const std::lock_guard lock(screen.queuedLock);
            screen.posted.clear();
        }
        screen.SelectPage(page);
        // TryStartInstall only prepares the attempt. The "install" notification after it is what
        // moves the window to the progress page.
        ASSERT_TRUE(flow.TryStartInstall((temp.Path() / L"attempt").wstring(), true, true));
        flow.Notify(L"install", L"winCtn", 1);
        ASSERT_EQ(screen.page, InstallerFlow::kProgressPage);
    }
    // The pipeline's own reports up to its download failure, handled in order as the
    // window handles its posted messages; the failure's text replaced when one is given.
    void HandleReportsUntilTheDownloadFails(const wchar_t* failureText = nullptr) {
        // Copies the queue under the lock until its last report is the download failure, which
        // comes because nothing listens at the port. The reports are then replayed on this thread
        // in their order.
        std::vector<StatusRecord> records;
        ASSERT_TRUE(WaitFor([&] {
            const std::lock_guard lock(screen.queuedLock);
            records = screen.posted;
            return !records.empty() && records.back().code == DL_CODE_FAIL;
        }));
        if (failureText) records.back().text = failureText;
        for (const StatusRecord& record : records) flow.OnStatus(record);
    }

    // saved is copied before any test changes the global record. flow is declared after screen
    // because it is built with it.
    InstallerConfig saved = g_InstallerConfig;
    TestSupport::TempFolder temp;
    RecordingScreen screen;
    InstallerFlow flow{screen};
};

// With no registry key the window stays on the welcome page without prompts, and the folder box
// proposes a path ending in the product's folder name.
TEST_F(FlowTest, FreshMachineWaitsOnTheWelcomePageWithTheProposedFolder) {
    flow.InitWindow();
    EXPECT_TRUE(screen.prompts.empty());
    EXPECT_TRUE(screen.closes.empty());
    EXPECT_EQ(screen.page, 0);
    EXPECT_TRUE(screen.texts[L"installDirEdit"].ends_with(L"\\Vantorel")) << screen.texts[L"installDirEdit"];
}

// Each row gives a page's background, which title strip it uses, whether the title buttons or the
// logo show, the back button, and whether the progress animation runs. Page 7 gets page 0's
// background but title strip 0.
TEST_F(FlowTest, EveryPageHasItsLook) {
    Start();
    struct Case { int page; const wchar_t* background; int titlePage; bool titleButtons; bool back; bool animating; };
    const Case cases[] = {
        {1, L"res\\mainWnd\\bg2.png", 1, true, true, false},
        {2, L"res\\mainWnd\\bg3.png", 1, false, false, true},  // title strip unchanged
        {3, L"res\\mainWnd\\bg4.png", 2, true, false, false},
        {0, L"res\\mainWnd\\bg1.png", 1, true, false, false},
        {7, L"res\\mainWnd\\bg1.png", 0, true, false, false},
    };
    for (const Case& c : cases) {
        screen.SelectPage(c.page);
        EXPECT_EQ(screen.background, c.background) << c.page;
        EXPECT_EQ(screen.titlePage, c.titlePage) << c.page;
        EXPECT_EQ(screen.visible[L"titleGrpCtn"], c.titleButtons) << c.page;
        EXPECT_EQ(screen.visible[L"installLogo"], !c.titleButtons) << c.page;
        EXPECT_EQ(screen.visible[L"backBtn"], c.back) << c.page;
        EXPECT_EQ(screen.animating.contains(L"progressAnLb"), c.animating) << c.page;
    }
}

// Per the rows, the bar is the fraction times the effective share, so a NaN, 5.0 or -1.0 scale
// falls back to 0.7: 0.5 × 0.7 gives 35, and 1.0 × 0.7 gives 70. The label's user data is used as
// its pattern when acceptable, and "%s%n" is refused for the built-in text.
TEST_F(FlowTest, ProgressTextAndBar) {
    Start();
    struct Case { const char* name; double scale; std::wstring userData; int code; double value; std::wstring label; int bar; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"download half", 0.7, L"", DL_CODE_PROGRESS, 0.5, L"正在安装中:35%，请稍候...", 35},
        {"scale not a number", nan, L"", DL_CODE_PROGRESS, 0.5, L"正在安装中:35%，请稍候...", 35},
        {"scale above 1", 5.0, L"", DL_CODE_PROGRESS, 1.0, L"正在安装中:70%，请稍候...", 70},
        {"scale negative", -1.0, L"", DL_CODE_PROGRESS, 1.0, L"正在安装中:70%，请稍候...", 70},
        {"whole bar for the download", 1.0, L"", DL_CODE_PROGRESS, 0.5, L"正在安装中:50%，请稍候...", 50},
        {"skin wording", 0.7, L"下载 %d%%", DL_CODE_PROGRESS, 0.5, L"下载 35%", 35},
        {"skin wording that is unsafe", 0.7, L"%s%n", DL_CODE_PROGRESS, 0.5, L"正在安装中:35%，请稍候...", 35},
    };
    for (const Case& c : cases) {
        // The scale is read from the global record at every report, so changing it between rows
        // takes effect at once.
        g_InstallerConfig.DownloadScale = c.scale;
        screen.userData[L"progressLb"] = c.userData;
        Status(c.code, c.value);
        EXPECT_EQ(screen.texts[L"progressLb"], c.label) << c.name;
        EXPECT_EQ(screen.progress, c.bar) << c.name;
    }
}

// The flow gives the same 0.15 steps as the InstallShare table, and the label follows the last
// bar.
TEST_F(FlowTest, InstallReportsOfZeroGive74_78_83) {
    Start();
    std::vector<int> bars;
    for (int i = 0; i < 3; ++i) {
        Status(IST_CODE_PROGRESS, 0.0);
        bars.push_back(screen.progress);
    }
    EXPECT_EQ(bars, (std::vector<int>{74, 78, 83}));
    EXPECT_EQ(screen.texts[L"progressLb"], L"正在安装中:83%，请稍候...");
}

// At 65, below the install share, the bar and label are kept and the package's own text is shown.
// At 75, inside it, both are reset to 0, and an empty package text gives the built-in failure
// prompt. Both rows return to the welcome page.
TEST_F(FlowTest, InstallFailureShowsThePackagesTextAndGoesBackToTheWelcomePage) {
    Start();
    struct Case { const char* name; int bar; std::wstring text; std::wstring prompt; std::wstring label; int barAfter; };
    const Case cases[] = {
        {"below the install share: kept", 65, L"磁盘已满", L"磁盘已满", L"正在安装中:65%，请稍候...", 65},
        {"in the install share: reset", 75, L"", L"安装失败", L"正在安装中:0%，请稍候...", 0},
    };
    for (const Case& c : cases) {
        screen.SelectPage(InstallerFlow::kProgressPage);
        screen.progress = c.bar;
        screen.texts[L"progressLb"] = L"正在安装中:" + std::to_wstring(c.bar) + L"%，请稍候...";
        screen.prompts.clear();
        Status(IST_CODE_FAIL, 1.0, c.text);
        ASSERT_EQ(screen.prompts.size(), 1u) << c.name;
        EXPECT_EQ(screen.prompts[0].layout, L"MessageBox2Wnd.xml");
        EXPECT_EQ(screen.prompts[0].text, c.prompt) << c.name;
        EXPECT_EQ(screen.prompts[0].caption, L"温馨提示");
        EXPECT_EQ(screen.page, 0) << c.name;
        EXPECT_EQ(screen.texts[L"progressLb"], c.label) << c.name;
        EXPECT_EQ(screen.progress, c.barAfter) << c.name;
    }
}

// A package message is shown with its own text and the message caption. Both remover reports show
// the same built-in prompt about the program still running.
TEST_F(FlowTest, PromptsOfOtherReports) {
    Start();
    struct Case { const char* name; int32_t code; std::wstring text; std::wstring layout; std::wstring prompt; std::wstring caption; };
    const Case cases[] = {
        {"package message", IST_CODE_MESSAGE, L"请重启电脑", L"MessageBox1Wnd.xml", L"请重启电脑", L"消息"},
        {"remover refused", UNIST_CODE_FAIL, L"", L"MessageBox1Wnd.xml",
         L"安装程序检测到Vantorel\r\n正在运行，请退出程序后再安装", L"温馨提示"},
        {"remover failed", UNIST_CODE_ERROR, L"", L"MessageBox1Wnd.xml",
         L"安装程序检测到Vantorel\r\n正在运行，请退出程序后再安装", L"温馨提示"},
    };
    for (const Case& c : cases) {
        ClearRecords();
        Status(c.code, 0.0, c.text);
        ASSERT_EQ(screen.prompts.size(), 1u) << c.name;
        EXPECT_EQ(screen.prompts[0].layout, c.layout) << c.name;
        EXPECT_EQ(screen.prompts[0].text, c.prompt) << c.name;
        EXPECT_EQ(screen.prompts[0].caption, c.caption) << c.name;
        EXPECT_TRUE(screen.closes.empty()) << c.name;  // no previous install: the window stays
    }
}

// Language string 104 replaces the built-in low-disk text only when it is not empty.
TEST_F(FlowTest, LowDiskSpacePromptIsNeverEmpty) {
    EXPECT_EQ(Prompts::LowDiskSpace().text, L"磁盘空间不足，安装至少需要1GB可用空间，请清理磁盘或选择其他安装位置");
    SkinUI::SetMultiLanguageString(104, L"");
    EXPECT_EQ(Prompts::LowDiskSpace().text, L"磁盘空间不足，安装至少需要1GB可用空间，请清理磁盘或选择其他安装位置");
    SkinUI::SetMultiLanguageString(104, L"Not enough disk space");
    EXPECT_EQ(Prompts::LowDiskSpace().text, L"Not enough disk space");
}

// A target below a path that is a file brings the invalid-path prompt. The screen records one
// install call, with both flags false, and the window stays open.
TEST_F(FlowTest, RefusedAttempts) {
    Start();
    const std::wstring file = temp.WriteFile(L"taken", "x").wstring();
    EXPECT_FALSE(flow.TryStartInstall(file + L"\\Vantorel", true, true));
    ASSERT_EQ(screen.prompts.size(), 1u);
    EXPECT_EQ(screen.prompts[0].text, L"无效路径");
    EXPECT_EQ(screen.installs, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_TRUE(screen.closes.empty());
}

// The download address (from the settings file or a switch) must be a web address:
// the user is told so, and nothing starts.
TEST_F(FlowTest, ADownloadAddressThatIsNoWebAddressIsRefused) {
    // file: in either case, ftp: and a share path are all refused before anything starts, each
    // with one prompt.
    Start();
    for (const wchar_t* url : {L"file:///C:/Users/Public/Downloads/setup.exe", L"FILE://server/share/setup.exe",
                               L"ftp://127.0.0.1/setup.exe", L"\\\\server\\share\\setup.exe"}) {
        g_InstallerConfig.DownloadUrl = url;
        ClearRecords();
        EXPECT_FALSE(flow.TryStartInstall((temp.Path() / L"attempt").wstring(), true, true));
        ASSERT_EQ(screen.prompts.size(), 1u);
        EXPECT_EQ(screen.prompts[0].layout, L"MessageBox2Wnd.xml");
        EXPECT_EQ(screen.prompts[0].text, L"下载地址无效：只能使用以 http:// 或 https:// 开头的地址");
        EXPECT_EQ(screen.prompts[0].caption, L"温馨提示");
        EXPECT_EQ(screen.installs, (std::vector<std::pair<bool, bool>>{{false, false}}));
    }
}

// With IsCheckNet off, the attempt goes ahead at once and creates the folder, a non-ASCII name
// included. With it on, nothing starts until the check's result comes back as a "checknet"
// notification. The check runs on another thread, hence the wait under the lock.
TEST_F(FlowTest, AttemptGoesAheadAtOnceOrAfterTheNetworkCheck) {
    Start();
    const std::wstring folder = (temp.Path() / L"目标").wstring();
    EXPECT_TRUE(flow.TryStartInstall(folder, true, false));
    EXPECT_EQ(flow.State().InstallDir, folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(screen.installs, (std::vector<std::pair<bool, bool>>{{true, true}}));

    ClearRecords();
    g_InstallerConfig.IsCheckNet = true;
    EXPECT_TRUE(flow.TryStartInstall(folder, true, false));
    EXPECT_TRUE(screen.installs.empty());
    ASSERT_TRUE(WaitFor([&] { const std::lock_guard lock(screen.queuedLock); return !screen.networkChecks.empty(); }));

    struct Case { uint32_t result; bool poor; };
    // The first result lets the install go ahead; the other two bring the poor-network prompt.
    const Case cases[] = {{0x0000000F, false}, {0x00010000, true}, {0x00020040, true}};
    for (const Case& c : cases) {
        ClearRecords();
        flow.Notify(L"checknet", L"winCtn", c.result);
        EXPECT_EQ(screen.prompts.size(), c.poor ? 1u : 0u) << c.result;
        if (c.poor) {
            EXPECT_EQ(screen.prompts[0].text, L"当前网络环境较差，请在网络通畅时进行安装");
        }
        // Each result gives exactly one install call, whose first flag is true only when the
        // network was good enough.
        EXPECT_EQ(screen.installs, (std::vector<std::pair<bool, bool>>{{!c.poor, false}})) << c.result;
    }
}

// Clearing the agreement box also clears the link, disables customeBtn, and makes the default
// install button show the tip instead of starting. Selecting it again reverses all three.
TEST_F(FlowTest, AgreementBoxesAndButtons) {
    Start();
    screen.SetSelected(L"treatyCb", false);
    EXPECT_FALSE(screen.IsSelected(L"treatyBtn"));
    EXPECT_FALSE(screen.enabled[L"customeBtn"]);
    EXPECT_TRUE(flow.OnClick(L"defaultInstallBtn"));
    EXPECT_TRUE(screen.visible[L"tipLbl"]);
    EXPECT_TRUE(screen.installs.empty());

    screen.SetSelected(L"treatyCb", true);
    EXPECT_TRUE(screen.IsSelected(L"treatyBtn"));
    EXPECT_TRUE(screen.enabled[L"customeBtn"]);
    EXPECT_FALSE(screen.visible[L"tipLbl"]);

    // The agreement link toggles back to the agreement box's state.
    screen.selected[L"treatyBtn"] = false;
    // A selectchanged notification on the link sets it back to the agreement box's state.
    flow.Notify(L"selectchanged", L"treatyBtn", 0);
    EXPECT_TRUE(screen.IsSelected(L"treatyBtn"));

    EXPECT_TRUE(flow.OnClick(L"customeBtn"));
    EXPECT_EQ(screen.page, 1);
    EXPECT_TRUE(flow.OnClick(L"backBtn"));
    EXPECT_EQ(screen.page, 0);
    // OnClick returns true for the buttons it handles above, and false for minbtn.
    EXPECT_FALSE(flow.OnClick(L"minbtn"));
}

// On page 3 the close button closes at once without asking. On other pages ExitTipWnd asks, and
// only answer 0 closes; answers 1 and 2 keep the window.
TEST_F(FlowTest, CloseButtonAsksUnlessFinished) {
    Start();
    struct Case { int page; std::optional<int> answer; bool closes; };
    const Case cases[] = {{3, std::nullopt, true}, {0, 0, true}, {0, 1, false}, {1, 2, false}};
    for (const Case& c : cases) {
        ClearRecords();
        screen.page = c.page;
        if (c.answer) screen.answers = {*c.answer};
        flow.OnClick(L"closebtn");
        EXPECT_EQ(screen.prompts.size(), c.answer ? 1u : 0u) << c.page;
        if (c.answer) {
            EXPECT_EQ(screen.prompts[0].layout, L"ExitTipWnd.xml");
        }
        EXPECT_EQ(screen.closes, c.closes ? std::vector<int>{1} : std::vector<int>{}) << c.page;
    }
}

// WM_CLOSE is swallowed (true) only on page 2, so the window cannot be closed from there. The
// launch-report message returns false in this state.
TEST_F(FlowTest, NoClosingWhileInstalling) {
    Start();
    for (int page : {0, 1, 2, 3}) {
        screen.page = page;
        EXPECT_EQ(flow.HandleMessage(WM_CLOSE, 0, 0), page == 2) << page;
    }
    EXPECT_FALSE(flow.HandleMessage(InstallerFlow::kLaunchReportMessage, 0, 0));
}

// Success moves to page 3 with the bar at 100 and the animation stopped. It starts timers 10 and
// 11 at 3000 and 0xFFFFFFFF by default. A report can change timer 11's time, and a value of 0 for
// both reports starts neither timer.
TEST_F(FlowTest, SuccessShowsTheFinishedPageAndStartsItsTimers) {
    struct Case { const char* name; std::vector<std::pair<int32_t, double>> reports; std::map<uint32_t, uint32_t> timers; };
    const Case cases[] = {
        {"defaults", {}, {{10, 3000}, {11, 0xFFFFFFFF}}},
        {"close after 5 s", {{IST_CODE_FINISHCLOSEDETENTION, 5000}}, {{10, 3000}, {11, 5000}}},
        {"no close timer, no front timer", {{IST_CODE_FINISHCLOSEDETENTION, 0}, {IST_CODE_TOPSHOWDETENTION, 0}}, {}},
    };
    Start();
    for (const Case& c : cases) {
        screen.timers.clear();
        screen.SelectPage(InstallerFlow::kProgressPage);
        // The folder arrives followed by a carriage return, which is left out of what gets stored,
        // as the registry check below shows.
        Status(IST_CODE_INSTPATH, 0, temp.Path().wstring() + L"\r");
        for (const auto& [code, value] : c.reports) Status(code, value);
        Status(INSTALL_SUCCESS, 1.0);
        EXPECT_EQ(screen.page, 3) << c.name;
        EXPECT_EQ(screen.progress, 100) << c.name;
        EXPECT_FALSE(screen.animating.contains(L"progressAnLb")) << c.name;
        EXPECT_EQ(screen.timers, c.timers) << c.name;
    }
    std::wstring recorded;
    // The success path records the folder in the registry and writes set.ini into it.
    ASSERT_TRUE(Utils::ReadRegString(L"InstallPath", recorded));
    EXPECT_EQ(recorded, temp.Path().wstring());
    EXPECT_TRUE(fs::exists(temp.Path() / L"set.ini"));

    screen.timers = {{10, 3000}, {11, 5000}};
    // Timer 10 brings the window to the front without closing it.
    flow.Notify(L"timer", L"winCtn", 10);
    EXPECT_EQ(screen.broughtToFront, 1);
    EXPECT_TRUE(screen.closes.empty());
    // Timer 11 closes the window and removes both timers.
    flow.Notify(L"timer", L"winCtn", 11);
    EXPECT_EQ(screen.closes, std::vector<int>{1});
    EXPECT_TRUE(screen.timers.empty());
}

// The finished bar's picture is taken when the skin holds it; one planted in the
// current folder (the elevated installer's Downloads folder) never counts.
TEST_F(FlowTest, TheFinishedBarPictureComesFromTheSkinOnly) {
    // The path is relative, so it could be found either in the current folder or in the skin's
    // folder.
    const fs::path picture = fs::path(L"res") / L"mainWnd" / L"installPrg3.png";
    const TestSupport::TempFolder planted;
    fs::create_directories((planted.Path() / picture).parent_path());
    std::ofstream(planted.Path() / picture, std::ios::binary) << "\x89PNG";
    const fs::path previousFolder = fs::current_path();
    // The current folder is switched to the planted one and restored at the end of the test.
    fs::current_path(planted.Path());

    struct Case { const char* name; std::wstring skinFolder; std::wstring expected; };
    // With no skin folder the planted picture is not used and the foreground image stays empty.
    // With the skin folder set to where it lies, its relative path is used.
    const Case cases[] = {
        {"only in the current folder", L"", L""},
        {"in the skin's folder", planted.Path().wstring(), picture.wstring()},
    };
    Start();
    for (const Case& c : cases) {
        SkinUI::SetResourcePath(c.skinFolder);
        screen.progressForeImage.clear();
        screen.SelectPage(InstallerFlow::kProgressPage);
        Status(INSTALL_SUCCESS, 1.0);
        EXPECT_EQ(screen.progressForeImage, c.expected) << c.name;
    }
    SkinUI::SetResourcePath(L"");
    fs::current_path(previousFolder);
}

TEST_F(FlowTest, ProductOpensByItsStartupStyle) {
    const fs::path product = temp.Path() / L"Vantorel.exe";
    fs::copy_file(TestSupport::BinFolder() / L"demo_product.exe", product);
    const fs::path opened = temp.Path() / L"product_opened.txt";
    struct Case { int style; bool openedOnSuccess; bool openedOnClick; };
    const Case cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        RecordingScreen screen;
        InstallerFlow flow(screen);
        screen.flow = &flow;
        flow.InitWindow();
        fs::remove(opened);
        // The program path arrives with a trailing carriage return, like the install folder.
        flow.OnStatus({IST_CODE_EXEPATH, 0, product.wstring() + L"\r"});
        flow.OnStatus({IST_CODE_STARTUPSTYLE, static_cast<double>(c.style), L""});
        flow.OnStatus({INSTALL_SUCCESS, 1.0, L""});
        if (c.openedOnSuccess) {
            EXPECT_TRUE(WaitFor([&] { return fs::exists(opened); })) << c.style;
        }
        // The product is ended before the marker is checked and removed, so the click's check
        // starts from nothing.
        EndProduct();
        const bool openedBeforeClick = fs::exists(opened);
        EXPECT_EQ(openedBeforeClick, c.openedOnSuccess) << c.style;
        fs::remove(opened);
        flow.OnClick(L"openProduceBtn");
        // The click closes the window whatever the style.
        EXPECT_EQ(screen.closes, std::vector<int>{1});
        if (c.openedOnClick) {
            EXPECT_TRUE(WaitFor([&] { return fs::exists(opened); })) << c.style;
        }
        EndProduct();
        EXPECT_EQ(fs::exists(opened), c.openedOnClick) << c.style;
    }
}

// Answer 0 retries with one new install call. The retry goes into the typed folder, with the
// product's folder name appended, when the attempt began on the custom page, and into the default
// folder otherwise. Answers 1 and 2 start nothing. Every row returns to the page its attempt came
// from.
TEST_F(FlowTest, DownloadFailureAnswers) {
    struct Case { const char* name; int startPage; int answer; size_t attempts; bool retryCustom; };
    const Case cases[] = {
        {"retry from the welcome page", 0, 0, 1, false},
        {"retry from the custom page", 1, 0, 1, true},
        {"later", 1, 1, 0, false},
        {"prompt closed", 0, 2, 0, false},
    };
    Start();
    const std::wstring typed = (temp.Path() / L"chosen").wstring();
    for (const Case& c : cases) {
        screen.texts[L"installDirEdit"] = typed;
        StartAttemptFrom(c.startPage);
        ClearRecords();
        screen.answers = {c.answer};
        // createDSCb is cleared only while the failure is handled, and set again at the end of the
        // row.
        screen.selected[L"createDSCb"] = false;
        HandleReportsUntilTheDownloadFails();
        ASSERT_EQ(screen.prompts.size(), 1u) << c.name;
        EXPECT_EQ(screen.prompts[0].layout, L"NetworkTipWnd.xml");
        EXPECT_EQ(screen.installs.size(), c.attempts) << c.name;
        if (c.attempts) {
            // The custom page's typed folder gets the product's folder name appended; the welcome
            // page retries into the default folder.
            EXPECT_EQ(flow.State().InstallDir, c.retryCustom ? typed + L"\\Vantorel" : flow.GetDefaultInstallDir())
                << c.name;
        }
        EXPECT_EQ(screen.page, c.startPage) << c.name;
        EXPECT_TRUE(screen.closes.empty()) << c.name;  // no previous install
        screen.selected[L"createDSCb"] = true;
    }
}

// A download a proxy refused says so in the network prompt; any other failure keeps the
// layout's own text about the network.
TEST_F(FlowTest, DownloadFailurePromptNamesARefusingProxy) {
    struct Case {
        const wchar_t* failureText;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"LibCurl", L"<layout's>"},
        {L"LibCurl；代理服务器127.0.0.1:3128拒绝了请求，状态码=407", L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407，请检查代理设置后重试"},
    };
    Start();
    for (const Case& c : cases) {
        StartAttemptFrom(InstallerFlow::kWelcomePage);
        ClearRecords();
        screen.answers = {Prompts::kCancel};
        HandleReportsUntilTheDownloadFails(c.failureText);
        ASSERT_EQ(screen.prompts.size(), 1u);
        EXPECT_EQ(screen.prompts[0].layout, L"NetworkTipWnd.xml");
        EXPECT_EQ(screen.prompts[0].text, c.shown);
    }
}

// A prompt runs its own message loop, which goes on delivering the window's queued
// notifications and reports: an attempt's "install" must not start the install behind
// the quit prompt (whose "是" would then be swallowed by the progress page), nor a report
// change the page, before the user has answered.
TEST_F(FlowTest, NothingStartsWhileAPromptAsks) {
    // whileAsking runs while the quit prompt is open and delivers a queued "install" and a
    // progress report, neither of which may act yet. On "yes" the window closes and the attempt
    // never starts. On "no", both are queued again behind the answer, and the next "install"
    // reaches the progress page.
    struct Case { const char* name; int answer; bool closes; int pageAfter; };
    const Case cases[] = {
        {"yes: the window closes and the attempt never starts", Prompts::kOk, true, InstallerFlow::kWelcomePage},
        {"no: the attempt held back goes ahead after the answer", Prompts::kCancel, false,
         InstallerFlow::kProgressPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A run of its own: the first case leaves its flow closing.
        RecordingScreen asked;
        InstallerFlow askingFlow{asked};
        asked.flow = &askingFlow;
        askingFlow.InitWindow();
        // This records one install call, which is cleared so that only a call made again after the
        // answer is seen.
        ASSERT_TRUE(askingFlow.TryStartInstall((temp.Path() / L"asked").wstring(), true, true));
        asked.installs.clear();
        asked.answers = {c.answer};
        asked.whileAsking = [&] {
            askingFlow.Notify(L"install", L"winCtn", 1);
            askingFlow.OnStatus({DL_CODE_PROGRESS, 0.5, L""});
        };
        EXPECT_TRUE(askingFlow.OnClick(L"closebtn"));
        EXPECT_EQ(asked.page, InstallerFlow::kWelcomePage);
        // The progress report was held back, so the label is still empty.
        EXPECT_EQ(asked.texts[L"progressLb"], L"");
        EXPECT_EQ(asked.closes, c.closes ? std::vector<int>{1} : std::vector<int>{});
        // Queued again, behind the answer's own reaction.
        ASSERT_EQ(asked.installs, (std::vector<std::pair<bool, bool>>{{true, true}}));
        {
            const std::lock_guard lock(asked.queuedLock);
            // The held-back report is posted again exactly once, still as a download progress
            // report.
            ASSERT_EQ(asked.posted.size(), 1u);
            EXPECT_EQ(asked.posted[0].code, DL_CODE_PROGRESS);
        }
        askingFlow.Notify(L"install", L"winCtn", 1);
        EXPECT_EQ(asked.page, c.pageAfter);
    }
}

// Task events carry "IN" until the first download start that finds the launch
// unreported; from then on the configured value.
TEST(TaskEventsAbValue, InUntilTheFirstDownloadStartThatReportsTheLaunch) {
    // AbValue gives the first value until a download start finds the launch unreported. That start
    // reports it, and the second value holds from then on. If the launch was already reported, the
    // start changes nothing and "IN" stays.
    struct Case { const char* name; bool launchReportedBefore; const wchar_t* after; };
    const Case cases[] = {
        {"the download start reports the launch", false, L"B"},
        {"the launch was reported by another process first", true, L"IN"},
    };
    for (const Case& c : cases) {
        InstallRun::UsageStatusReports reports(L"IN", L"B");
        EXPECT_EQ(reports.AbValue(), L"IN") << c.name;
        if (c.launchReportedBefore) reports.ReportLaunch();
        EXPECT_EQ(reports.AbValue(), L"IN") << c.name;
        reports.OnStatus(DL_CODE_START, 0.0, L"", L"");
        EXPECT_EQ(reports.AbValue(), c.after) << c.name;
        reports.OnStatus(DL_CODE_START, 0.0, L"", L"");  // a retry changes nothing
        EXPECT_EQ(reports.AbValue(), c.after) << c.name;
    }
}

// The line under the bar while the package downloads says what was measured: sizes,
// speed and time left; that the connection waits once five seconds pass without a byte
// (the animation stands still meanwhile); nothing once the package runs.
TEST_F(FlowTest, DownloadDetailLineTellsWhatWasMeasured) {
    // nowMs is the clock the meter reads, so each step sets the time before its report.
    Start();
    screen.SelectPage(InstallerFlow::kProgressPage);
    constexpr int64_t kMiB = 1024 * 1024;
    // Builds the downloader's received/total text for a size in MiB out of 10 MiB.
    const auto counts = [](int64_t mib) { return DownloadProgressText(mib * kMiB, 10 * kMiB); };
    struct Step { uint64_t atMs; int32_t code; std::wstring text; std::wstring detail; bool animating; };
    // At 9000 the 1 MiB since 3000 spread over 6 s makes about 170 KB/s, so the pause lowers the
    // speed. The 6 MiB left take 36 s at that rate. Success clears the line and sets the animation
    // going again.
    const Step steps[] = {
        {0, DL_CODE_START, L"", L"", true},
        {1000, DL_CODE_PROGRESS, counts(1), L"1 MB / 10 MB", true},  // one sample: no speed yet
        {2000, DL_CODE_PROGRESS, counts(2), L"2 MB / 10 MB · 1 MB/s · 剩余 8 秒", true},
        {3000, DL_CODE_PROGRESS, counts(3), L"3 MB / 10 MB · 1 MB/s · 剩余 7 秒", true},
        {3000, DL_CODE_PROGRESS, L"", L"3 MB / 10 MB · 1 MB/s · 剩余 7 秒", true},  // a report without counts
        {8000, 0, L"", L"等待网络…", false},                                         // the timer, 5 s after a byte
        {9000, DL_CODE_PROGRESS, counts(4), L"4 MB / 10 MB · 170 KB/s · 剩余 36 秒", true},
        {9500, DL_CODE_SUCCESS, L"", L"", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        screen.nowMs = step.atMs;
        if (step.code != 0) {
            Status(step.code, 0.1, step.text);
        } else {
            flow.Notify(L"timer", L"winCtn", InstallerFlow::kDownloadDetailTimer);
        }
        EXPECT_EQ(screen.texts[L"progressDetailLb"], step.detail);
        EXPECT_EQ(screen.animating.contains(L"progressAnLb"), step.animating);
    }
    // After success the detail timer is gone, so the line is no longer refreshed.
    EXPECT_FALSE(screen.timers.contains(InstallerFlow::kDownloadDetailTimer)) << "the line is still refreshed";
}

// The detail line and the proxy advice follow the language chosen from the skin's
// language file, with the numbers where each language puts them.
TEST_F(FlowTest, DownloadDetailAndProxyAdviceInTheChosenLanguage) {
    // 8 MiB, 98 MiB and 10238 MiB remain at 1 MiB/s. 98 s is 1 min 38 s, and 10238 s is 2 h 50 min
    // 38 s, shown without its seconds.
    constexpr int64_t kMiB = 1024 * 1024;
    const std::wstring refusal = L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407";
    struct Case {
        const char* code;
        const wchar_t* seconds;  // 8 s left
        const wchar_t* minutes;  // 98 s
        const wchar_t* hours;    // 10238 s
        const wchar_t* waiting;
        const wchar_t* proxyRefused;  // the refusal below, in the language
        const wchar_t* proxyAdvice;   // after it
    };
    const Case cases[] = {
        {"de-DE", L"noch 8 s", L"noch 1 min 38 s", L"noch 2 Std. 50 min", L"Warten auf das Netzwerk…",
         L"Der Proxyserver 127.0.0.1:3128 hat die Anfrage abgelehnt (Status 407)", L". Bitte überprüfen Sie die Proxyeinstellungen und versuchen Sie es erneut."},
        {"ko-KR", L"8초 남음", L"1분 38초 남음", L"2시간 50분 남음", L"네트워크 대기 중…",
         L"프록시 서버 127.0.0.1:3128에서 요청을 거부했습니다(상태 407)", L". 프록시 설정을 확인한 후 다시 시도하세요."},
        {"en-US", L"8 s left", L"1 min 38 s left", L"2 h 50 min left", L"Waiting for the network…",
         L"The proxy server 127.0.0.1:3128 refused the request (status 407)", L". Please check your proxy settings and try again."},
        {"zh-CN", L"剩余 8 秒", L"剩余 1 分 38 秒", L"剩余 2 小时 50 分", L"等待网络…",
         L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407", L"，请检查代理设置后重试"},
    };
    // The texts come from the skin folder of the build, so every language string below is the real
    // language file's.
    SkinUI::SetResourcePath(TestSupport::WinePathOf(VANTOREL_SKIN_FOLDER));
    SkinUI::SetArchive(L"", false);
    Start();
    screen.SelectPage(InstallerFlow::kProgressPage);
    uint64_t now = 0;
    // A download measured from its start: 1 MiB after a second, 2 MiB after two.
    const auto detailAtTwoMiBOf = [&](int64_t totalMiB) {
        Status(DL_CODE_START);
        for (const int64_t received : {1, 2}) {
            screen.nowMs = now += 1000;
            Status(DL_CODE_PROGRESS, 0.1, DownloadProgressText(received * kMiB, totalMiB * kMiB));
        }
        return screen.texts[L"progressDetailLb"];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::wstring code(c.code, c.code + std::strlen(c.code));
        // ApplyLanguage returns the index of the language it chose. The assert makes sure the
        // language file knows this code before its texts are checked.
        ASSERT_EQ(Localisation::kLanguageCodes[static_cast<size_t>(Localisation::ApplyLanguage(0, code))], c.code);
        EXPECT_EQ(detailAtTwoMiBOf(10), std::wstring(L"2 MB / 10 MB · 1 MB/s · ") + c.seconds);
        EXPECT_EQ(detailAtTwoMiBOf(100), std::wstring(L"2 MB / 100 MB · 1 MB/s · ") + c.minutes);
        EXPECT_EQ(detailAtTwoMiBOf(10 * 1024), std::wstring(L"2 MB / 10 GB · 1 MB/s · ") + c.hours);
        // Moving the clock on by the waiting time since the last byte makes the next timer tick
        // show the waiting text.
        screen.nowMs = now += InstallProgress::DownloadMeter::kWaitingAfterMs;
        flow.Notify(L"timer", L"winCtn", InstallerFlow::kDownloadDetailTimer);
        EXPECT_EQ(screen.texts[L"progressDetailLb"], c.waiting);
        // The refusal comes in the Chinese wording of the usage report and is rewritten in the
        // chosen language, proxy and status kept.
        EXPECT_EQ(Prompts::DownloadFailed(refusal).text, std::wstring(c.proxyRefused) + c.proxyAdvice);
    }
}

// The proxy's answer is never lost to a language file whose advice has no place for it.
TEST_F(FlowTest, ProxyAdviceWithoutAPlaceForTheAnswerIsNotUsed) {
    // String 144 has no {0} for the refusal, so it is passed over for the built-in Chinese advice.
    SkinUI::SetMultiLanguageString(144, L"Bitte überprüfen Sie die Proxyeinstellungen.");
    EXPECT_EQ(Prompts::DownloadFailed(L"代理服务器拒绝了请求").text, L"代理服务器拒绝了请求，请检查代理设置后重试");
}

// The refusal reaches the prompt as the usage report words it (Chinese); the prompt says
// it in the user's language, with the proxy and its status kept, and passes on a text it
// cannot read.
TEST_F(FlowTest, TheProxysRefusalIsSaidInTheUsersLanguage) {
    // String 144 puts the refusal at {0}. String 145 words the refusal with the proxy at {0} and
    // the status at {1}.
    SkinUI::SetMultiLanguageString(144, L"{0}. Bitte überprüfen Sie die Proxyeinstellungen.");
    SkinUI::SetMultiLanguageString(145, L"Der Proxyserver {0} hat die Anfrage abgelehnt (Status {1})");
    EXPECT_EQ(Prompts::DownloadFailed(L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407").text,
              L"Der Proxyserver 127.0.0.1:3128 hat die Anfrage abgelehnt (Status 407). Bitte überprüfen Sie die "
              L"Proxyeinstellungen.");
    // A text that is not in the refusal's form goes into {0} unchanged.
    EXPECT_EQ(Prompts::DownloadFailed(L"proxy said no").text, L"proxy said no. Bitte überprüfen Sie die Proxyeinstellungen.");
    // A wording that drops the status gives way to the built-in one.
    SkinUI::SetMultiLanguageString(145, L"Der Proxyserver {0} hat die Anfrage abgelehnt");
    // Without {1}, string 145 is not used and the Chinese refusal stays, while the advice from
    // string 144 is still applied.
    EXPECT_EQ(Prompts::DownloadFailed(L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407").text,
              L"代理服务器127.0.0.1:3128拒绝了请求，状态码=407. Bitte überprüfen Sie die Proxyeinstellungen.");
}

TEST_F(FlowTest, SecondInstallNotificationDuringTheInstallIsIgnored) {
    // The second "install" is ignored, customeInstallBtn stays enabled, and when the prompt about
    // the failed download is closed the window goes back to the custom page.
    Start();
    StartAttemptFrom(InstallerFlow::kCustomPage);
    // A second click's queued "install" arrives while the progress page shows.
    flow.Notify(L"install", L"winCtn", 1);
    EXPECT_TRUE(screen.enabled[L"customeInstallBtn"]);
    screen.answers = {Prompts::kClosed};
    HandleReportsUntilTheDownloadFails();
    // Back on the page the first attempt started from, not stuck on the progress page.
    EXPECT_EQ(screen.page, InstallerFlow::kCustomPage);
}

}  // namespace
