// Whole installations as an operator runs them without a window: VantorelPipeline.exe
// against the download service, with the scripted fake package and fake old uninstaller.
// What is checked is what a person would look at: the codes printed, the exit code, the
// files in the folders and the registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analytics/collector_process.h"
#include "tests/e2e/console_run.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/registry.h"

namespace {

namespace fs = std::filesystem;
using PipelineTests::DownloadService;
using TestSupport::Quoted;

using E2eTests::ConsoleRun;
using E2eTests::kPackageSize;
using E2eTests::kRunLimitMs;
using E2eTests::PublishPackage;
using E2eTests::RunConsole;
using E2eTests::RunConsoleProgram;
using E2eTests::SuccessfulInstallScript;
using E2eTests::Switch;

// The runs' own folders (the package's and the old uninstaller copy's) that exist now.
std::set<fs::path> RunFolders() {
    // The run folders are looked for in the Temp folder under the system Windows folder, not the
    // user's temp folder.
    wchar_t windows[MAX_PATH] = {};
    ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    std::set<fs::path> folders;
    // A missing or unreadable Temp folder sets error instead of throwing, so the result is then an
    // empty set.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(windows) / L"Temp", error)) {
        // rfind with position 0 is a prefix test: only entries whose name starts with the runs'
        // prefix are counted.
        if (entry.path().filename().wstring().rfind(L"Vantorel.", 0) == 0) folders.insert(entry.path());
    }
    return folders;
}

// The tests compare the result with an empty string to mean that nothing was recorded.
std::wstring RegistryValue(const wchar_t* name) {
    std::wstring value;
    Utils::ReadRegString(name, value);
    return value;
}

class InstallConsole : public testing::Test {
protected:
    // The product's registry key is deleted before and after every test, so an install recorded by
    // an earlier test never turns a fresh install into an update.
    void SetUp() override { ForgetInstall(); }
    void TearDown() override { ForgetInstall(); }

    // Deleting a key that does not exist just fails, and the result is ignored.
    static void ForgetInstall() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

    // An older version installed in oldFolder whose uninstaller follows the script.
    void RecordOlderVersion(const fs::path& oldFolder, const std::string& uninstallerScript) {
        // The scripted fake uninstaller is put where the registry entry written below points, so
        // the runner finds and starts it as the old version's uninstaller.
        fs::create_directories(oldFolder);
        EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_uninstaller.exe",
                                                  oldFolder / L"uninst.ep", uninstallerScript));
        // Placeholder files whose presence afterwards shows whether the old version was removed.
        for (const wchar_t* file : {L"Vantorel.exe", L"config.ini"}) std::ofstream(oldFolder / file) << "old";
        Utils::WriteRegString(L"InstallPath", oldFolder.wstring());
        Utils::WriteRegString(L"UnInstallEp", (oldFolder / L"uninst.ep").wstring());
    }

    std::string UniqueName() const {
        // Named after the running test, so every test publishes its package under its own name on
        // the shared service.
        return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".exe";
    }
};

TEST_F(InstallConsole, FreshInstallRecordsTheInstall) {
    TestSupport::TempFolder temp;
    // A folder name with a space and Chinese characters checks that the path survives the quoting,
    // the UTF-8 output and the registry.
    const fs::path folder = temp.Path() / L"Vantorel 安装";
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))) +
                                      Switch(L"-installdir", folder.wstring()));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Sequence(), "1001 1003 2001 3000 3001 3003 2003") << run.output;
    ASSERT_NE(run.Find(1003), nullptr);
    EXPECT_EQ(run.Find(1003)->text, L"LibCurl");
    EXPECT_EQ(run.Find(1001)->value, "1");
    // The package's CR LF stays in the printed text; the records use the path without it.
    EXPECT_EQ(run.Find(3000)->text, folder.wstring() + L"\r");

    // Every one of these files must be in the chosen folder once the install has been recorded.
    for (const wchar_t* file : {L"Vantorel.exe", L"uninst.ep", L"config.ini", L"set.ini"}) {
        EXPECT_TRUE(fs::exists(folder / file)) << fs::path(file).string();
    }
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder.wstring());
    EXPECT_EQ(RegistryValue(L"UnInstallEp"), (folder / L"uninst.ep").wstring());
}

TEST_F(InstallConsole, OlderVersionIsRemovedBeforeTheDownload) {
    TestSupport::TempFolder temp;
    const fs::path oldFolder = temp.Path() / L"old";
    const fs::path folder = temp.Path() / L"new";
    // Its script removes the old files and then reports success, so 5003 is expected first in the
    // sequence, ahead of the download's 1001.
    RecordOlderVersion(oldFolder, "line Progress=0.5\nremove\nline State=Success\n");
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))) +
                                      Switch(L"-installdir", folder.wstring()));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Sequence(), "5003 1001 1003 2001 3000 3001 3003 2003") << run.output;
    EXPECT_FALSE(fs::exists(oldFolder / L"Vantorel.exe")) << "the old version was removed";
    EXPECT_TRUE(fs::exists(folder / L"Vantorel.exe"));
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder.wstring());
}

TEST_F(InstallConsole, KeptOldVersionIsNotRemoved) {
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"kept";
    RecordOlderVersion(folder, "remove\nline State=Success\n");
    // With IsOverride=false in the old folder's settings the old version is kept: the expected
    // sequence has no 5003 and the old files stay.
    std::ofstream(folder / L"set.ini") << "[Uninstall]\r\nIsOverride=false\r\n";
    // Without -installdir the proposed folder is the previous one, its remover being there.
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Sequence(), "1001 1003 2001 3000 3001 3003 2003") << run.output;
}

TEST_F(InstallConsole, RemovalFailureStopsTheRun) {
    TestSupport::TempFolder temp;
    const fs::path oldFolder = temp.Path() / L"old";
    // An uninstaller that only reports State=Fail makes the run stop at 5005, before any download,
    // with exit code 1 and the old files left in place.
    RecordOlderVersion(oldFolder, "line State=Fail\n");
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), "line State=Success\n")) +
                                      Switch(L"-installdir", (temp.Path() / L"new").wstring()));
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // The sequence is 5005 alone, so nothing was downloaded or installed after the failed removal.
    EXPECT_EQ(run.Sequence(), "5005") << run.output;
    EXPECT_EQ(run.Find(5005)->text, L"安装包卸载失败");
    EXPECT_TRUE(fs::exists(oldFolder / L"Vantorel.exe"));
}

TEST_F(InstallConsole, DownloadFailureLeavesNoPackage) {
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"target";
    const std::set<fs::path> before = RunFolders();
    // This path is never published, so the download fails.
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", DownloadService::Get().WideUrl("/files/none/missing.exe")) +
                                      Switch(L"-installdir", folder.wstring()));
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // Only the first code and the last one are fixed, since a failing download may print other
    // codes between them.
    EXPECT_EQ(run.Sequence().substr(0, 4), "1001") << run.output;
    EXPECT_EQ(run.codes.back().code, 1004) << run.output;
    // Neither the finished package file nor its ".part" download file may stay in the target
    // folder.
    EXPECT_FALSE(fs::exists(folder / L"__Package_Vantorel.exe"));
    EXPECT_FALSE(fs::exists(folder / L"__Package_Vantorel.exe.part"));
    // Comparing the sets of run folders before and after catches a folder that was left behind,
    // without knowing its name in advance.
    EXPECT_EQ(RunFolders(), before) << "the run's folder (with the partial file) was left behind";
    EXPECT_EQ(RegistryValue(L"InstallPath"), L"");
}

TEST_F(InstallConsole, InstallFailureDeletesThePackage) {
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"target";
    const std::set<fs::path> before = RunFolders();
    const ConsoleRun run = RunConsole(
        Switch(L"-downloadurl", PublishPackage(UniqueName(), "line Progress=0.5\nline Error=disk full\nline State=Fail\nexit 1\n")) +
        Switch(L"-installdir", folder.wstring()));
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_EQ(run.Sequence(), "1001 1003 2001 2004") << run.output;
    // The runner reports once the package has exited, so its file can go.
    for (int i = 0; i < 50 && fs::exists(folder / L"__Package_Vantorel.exe"); ++i) ::Sleep(100);
    EXPECT_FALSE(fs::exists(folder / L"__Package_Vantorel.exe"));
    EXPECT_EQ(RunFolders(), before) << "the run's folder (with the package) was left behind";
    EXPECT_EQ(RegistryValue(L"InstallPath"), L"");
}

// The package file goes once the package has ended, whatever it printed and however
// long it lingered after its last line: nothing of it is left when the console exits.
TEST_F(InstallConsole, NoPackageFileIsLeftWhenTheRunEnds) {
    struct Case {
        const char* name;
        std::string script;
        DWORD exitCode;
        const char* sequence;
    };
    // Each case ends the package differently: lingering after a verdict, printing no verdict at
    // all, or only an exit code; "exit 5" with no verdict still counts as a failure, 2004, with
    // exit code 1.
    const Case cases[] = {
        {"success, then the package keeps running", "install\nline State=Success\nsleep 2000\n", 0,
         "1001 1003 2001 2003"},
        {"failure, then the package keeps running", "line State=Fail\nsleep 2000\nexit 1\n", 1, "1001 1003 2001 2004"},
        {"silent success", "install\n", 0, "1001 1003 2001 2003"},
        {"exit code without a verdict", "exit 5\n", 1, "1001 1003 2001 2004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry is cleared for each case, because SetUp runs only once for the whole loop.
        ForgetInstall();
        TestSupport::TempFolder temp;
        const fs::path folder = temp.Path() / L"target";
        // The case's index makes each published name distinct, e.g.
        // "NoPackageFileIsLeftWhenTheRunEnds.exe2.exe" for the third case.
        const std::string name = UniqueName() + std::to_string(&c - cases) + ".exe";
        const std::set<fs::path> before = RunFolders();
        const ConsoleRun run =
            RunConsole(Switch(L"-downloadurl", PublishPackage(name, c.script)) + Switch(L"-installdir", folder.wstring()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(run.Sequence(), c.sequence) << run.output;
        // Checked as soon as the runner has exited, without the polling that
        // InstallFailureDeletesThePackage allows.
        EXPECT_FALSE(fs::exists(folder / L"__Package_Vantorel.exe")) << run.output;
        EXPECT_EQ(RunFolders(), before) << "the run's folder (with the package) was left behind";
    }
}

// An update in place: the old uninstaller reports success at once but removes the old
// files a little later, as real uninstallers do. The new product must survive that.
TEST_F(InstallConsole, AnUninstallerThatGoesOnAfterItsReportCannotRemoveTheNewProduct) {
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"Vantorel";
    // The old version lives in the very folder the new one installs into, so a late "remove" by
    // the old uninstaller would hit the new files.
    RecordOlderVersion(folder, "line State=Success\nsleep 2500\nremove\n");
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))) +
                                      Switch(L"-installdir", folder.wstring()));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Sequence(), "5003 1001 1003 2001 3000 3001 3003 2003") << run.output;
    // Each file of the new version must still be there after the run.
    for (const wchar_t* file : {L"Vantorel.exe", L"uninst.ep", L"config.ini"}) {
        EXPECT_TRUE(fs::exists(folder / file)) << fs::path(file).string() << " of the new version is gone";
    }
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder.wstring());
}

// A package that reports an empty folder has not told where it went: the records keep
// the folder this attempt installed into.
TEST_F(InstallConsole, AnEmptyInstallPathKeepsTheChosenFolder) {
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"chosen";
    // "line InstPath=" prints the path key with an empty value.
    const ConsoleRun run = RunConsole(
        Switch(L"-downloadurl", PublishPackage(UniqueName(), "install\nline InstPath=\nline State=Success\n")) +
        Switch(L"-installdir", folder.wstring()));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder.wstring());
    EXPECT_TRUE(fs::exists(folder / L"set.ini"));
}

// On a console the lines are written as characters, so a Chinese text reads right
// whatever the console's code page; through a pipe they stay UTF-8 (the other tests).
TEST_F(InstallConsole, ChineseTextsReadRightOnAConsole) {
    TestSupport::TempFolder temp;
    const fs::path oldFolder = temp.Path() / L"old";
    RecordOlderVersion(oldFolder, "line State=Fail\n");
    // A console of this test's own, whatever it was started with.
    ::FreeConsole();
    // FreeConsole comes first so that AllocConsole can succeed even when the test process already
    // has a console.
    ASSERT_TRUE(::AllocConsole());
    // A code page that is not UTF-8: text written to the screen as UTF-8 bytes would then show
    // wrong, while text written as characters shows right.
    ASSERT_TRUE(::SetConsoleOutputCP(936));
    // Inheritable, so the child can take this handle as its standard output; CreateProcessW below
    // passes TRUE to let handles be inherited.
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    Utils::FileHandle screen(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           &inheritable, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(screen);
    // The console's screen is the program's standard output, as in a command window.
    std::wstring commandLine = Quoted((TestSupport::BinFolder() / L"VantorelPipeline.exe").wstring()) +
                               L" -isenableappusage=false" + Switch(L"-downloadurl", L"http://127.0.0.1:9/none") +
                               Switch(L"-installdir", (temp.Path() / L"new").wstring());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES makes the child write its standard output and error to the console
    // screen instead of to a pipe.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = screen.Get();
    startup.hStdError = screen.Get();
    PROCESS_INFORMATION created = {};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &created));
    Utils::KernelHandle process(created.hProcess);
    Utils::KernelHandle thread(created.hThread);
    // A run that hangs fails here after kRunLimitMs instead of waiting for ever.
    ASSERT_EQ(::WaitForSingleObject(process.Get(), kRunLimitMs), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 1u);

    CONSOLE_SCREEN_BUFFER_INFO info = {};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen.Get(), &info));
    // Every cell of the screen buffer, width times height, is read back as characters, so the line
    // can be found wherever it was printed.
    std::wstring shown(static_cast<size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen.Get(), shown.data(), static_cast<DWORD>(shown.size()), {0, 0}, &read));
    // Found only if the runner wrote the Chinese text as characters; UTF-8 bytes shown in this
    // code page would not match.
    EXPECT_NE(shown.find(L"5005 0 安装包卸载失败"), std::wstring::npos);
    ::FreeConsole();
}

struct DownloaderChoice {
    int32_t downloadType;
    const char* downloader;
};

// Seen from the service: the multi-part downloader asks for two ranges, the URL moniker
// sends a browser's user agent, the single-connection client neither.
std::string DownloaderSeenBy(const Json::Value& gets) {
    // Two requests that both carry a Range header mean the multi-part downloader.
    if (gets.size() == 2 && !gets[0]["range"].asString().empty() && !gets[1]["range"].asString().empty()) {
        return "multi-part";
    }
    if (gets.size() == 1 && !gets[0]["user_agent"].asString().empty()) return "moniker";
    if (gets.size() == 1 && gets[0]["range"].asString().empty()) return "single";
    // Any other pattern returns the requests themselves, so a failing comparison shows what the
    // service saw.
    return "unexpected: " + gets.toStyledString();
}

TEST_F(InstallConsole, DownloadTypeChoosesTheDownloader) {
    // Type 4, like 0 and 1, is expected to use the single-connection client; only 2 and 3 choose
    // another downloader.
    const DownloaderChoice choices[] = {{0, "single"}, {1, "single"}, {2, "moniker"}, {3, "multi-part"}, {4, "single"}};
    for (const DownloaderChoice& choice : choices) {
        SCOPED_TRACE(testing::Message() << "DownloadType " << choice.downloadType);
        ForgetInstall();
        TestSupport::TempFolder temp;
        const fs::path folder = temp.Path() / L"target";
        const std::string name = "choice" + std::to_string(choice.downloadType) + ".exe";
        // 21 MiB: large enough for the multi-part downloader to use two parts.
        PublishPackage(name, SuccessfulInstallScript(folder), 21 * 1024 * 1024);
        DownloadService& service = DownloadService::Get();
        // Reset runs after publishing and before the run, so the recorded GET requests are this
        // run's only.
        service.Reset();
        const ConsoleRun run = RunConsole(Switch(L"-downloadurl", service.WideUrl("/f/plain/{md5}/" + name)) +
                                          Switch(L"-installdir", folder.wstring()) +
                                          Switch(L"-downloadtype", std::to_wstring(choice.downloadType)));
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        // Only the final code is checked; testing codes.empty() first keeps back() from being
        // called on a run that printed nothing.
        EXPECT_EQ(run.codes.empty() ? 0 : run.codes.back().code, 2003) << run.output;
        EXPECT_EQ(DownloaderSeenBy(service.RequestsWith("GET")), choice.downloader);
    }
}

TEST_F(InstallConsole, FolderThatCannotBeCreatedIsRefused) {
    TestSupport::TempFolder temp;
    // A file stands where the install folder's parent should be, so the folder below it cannot be
    // created.
    const fs::path blocker = temp.WriteFile(L"a file", "not a folder");
    // The refusal is expected before any download, so no code is printed and the address is never
    // used.
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", L"http://127.0.0.1:9/none") +
                                      Switch(L"-installdir", (blocker / L"Vantorel").wstring()));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.output.find("refused: the install folder cannot be created: "), std::string::npos) << run.output;
    EXPECT_TRUE(run.codes.empty()) << run.output;
}

// Only web addresses are downloaded: a "file://" switch would run whatever file it names.
TEST_F(InstallConsole, ADownloadAddressThatIsNoWebAddressIsRefused) {
    TestSupport::TempFolder temp;
    const fs::path planted = temp.WriteFile(L"planted.exe", "MZ");
    std::wstring fileUrl = L"file:///" + planted.wstring();
    for (wchar_t& c : fileUrl) {
        if (c == L'\\') c = L'/';
    }
    // A file address and an ftp address must both be refused with the same message.
    for (const std::wstring& url : {fileUrl, std::wstring(L"ftp://127.0.0.1:9/pkg")}) {
        const ConsoleRun run =
            RunConsole(Switch(L"-downloadurl", url) + Switch(L"-installdir", (temp.Path() / L"Vantorel").wstring()));
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_NE(run.output.find("refused: the download address is no http:// or https:// address: "),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(run.codes.empty()) << run.output;
    }
}

TEST_F(InstallConsole, RunningProductIsRefusedUnlessInsNew) {
    TestSupport::TempFolder temp;
    const fs::path product = temp.Path() / L"Vantorel.exe";
    // A program under the product's file name that sleeps 60 s, so it is still running during both
    // runs below.
    ASSERT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", product, "sleep 60000\n"));
    auto running = TestSupport::StartProcess(Quoted(product.wstring()));
    ASSERT_TRUE(running);
    ::Sleep(300);

    const fs::path folder = temp.Path() / L"target";
    const std::wstring url = PublishPackage(UniqueName(), SuccessfulInstallScript(folder));
    // The first run, without "-insnew=true", must be refused with exit code 1.
    const ConsoleRun refused = RunConsole(Switch(L"-downloadurl", url) + Switch(L"-installdir", folder.wstring()));
    EXPECT_EQ(refused.exitCode, 1u);
    EXPECT_NE(refused.output.find("refused: Vantorel.exe is running"), std::string::npos) << refused.output;

    // "-insnew=true" skips the check: nothing old is recorded, so the install goes ahead.
    const ConsoleRun insNew = RunConsole(Switch(L"-downloadurl", url) + Switch(L"-installdir", folder.wstring()) +
                                         L" -insnew=true");
    EXPECT_EQ(insNew.exitCode, 0u) << insNew.output;
}

TEST_F(InstallConsole, InsNewWaitsForTheRunningProductBeforeRemoval) {
    TestSupport::TempFolder temp;
    const fs::path oldFolder = temp.Path() / L"old";
    RecordOlderVersion(oldFolder, "remove\nline State=Success\n");
    // A product that goes away by itself a little later, as after a user closes it.
    const fs::path product = temp.Path() / L"Vantorel.exe";
    // Sleeps 3 s and then exits, so the runner has a running product to wait for before the
    // removal.
    ASSERT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", product, "sleep 3000\n"));
    auto running = TestSupport::StartProcess(Quoted(product.wstring()));
    ASSERT_TRUE(running);

    const fs::path folder = temp.Path() / L"new";
    const ConsoleRun run = RunConsole(Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))) +
                                      Switch(L"-installdir", folder.wstring()) + L" -insnew=true");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Sequence(), "5003 1001 1003 2001 3000 3001 3003 2003") << run.output;
    // A zero wait only asks whether the product had already ended by the time the run was over.
    EXPECT_TRUE(TestSupport::WaitForExit(*running, 0).has_value())
        << "the removal started while the product was still running";
}

// "event:name" of every record the collector took, in arrival order.
std::vector<std::string> ReportedTasks(const Json::Value& uploads) {
    std::vector<std::string> tasks;
    for (const Json::Value& upload : uploads) {
        // Records are flattened across all uploads in the order they arrived.
        for (const Json::Value& record : upload["records"]) tasks.push_back(record["properties"]["qm_task_name"].asString());
    }
    return tasks;
}

TEST_F(InstallConsole, WholeInstallReportsItsTasksInOrderInOneRequestAtExit) {
    AnalyticsTests::CollectorProcess collector;
    // A program copy set to upload to this collector; RunConsole would switch usage reporting off.
    const E2eTests::ReportingProgramCopy runner(L"VantorelPipeline.exe", collector.UploadUrl());
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"Vantorel";
    const ConsoleRun run = RunConsoleProgram(
        runner.Program(), Switch(L"-downloadurl", PublishPackage(UniqueName(), SuccessfulInstallScript(folder))) +
                              Switch(L"-installdir", folder.wstring()));
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    const Json::Value uploads = collector.Uploads();
    // Exactly one upload: all the run's tasks must arrive in a single request.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["error"], "");
    EXPECT_EQ(ReportedTasks(uploads), (std::vector<std::string>{"下载器启动", "开始下载大包", "大包下载完毕", "安装成功"}));
    const std::vector<std::string> typicalKeys = {
        "$app_id", "$app_version", "$is_first_time", "$lib", "$lib_version", "$os", "$os_version",
        "$screen_height", "$screen_width", "qm_app_id", "qm_app_platform", "qm_app_store", "qm_dlapp_id",
        "qm_edition", "qm_l10n_country", "qm_l10n_language", "qm_l10n_locale", "qm_sdk", "qm_sdk_version",
        "qm_task_elapsed", "qm_task_name", "qm_task_result", "qm_track_type", "qmc_ab"};
    for (const Json::Value& record : uploads[0]["records"]) {
        const Json::Value& properties = record["properties"];
        SCOPED_TRACE(properties["qm_task_name"].asString());
        EXPECT_EQ(record["event"], "QmEventTask");
        // getMemberNames returns the keys sorted, so typicalKeys is listed in sorted order, and
        // any extra key such as qm_reason fails the comparison.
        EXPECT_EQ(properties.getMemberNames(), typicalKeys) << "no qm_reason without a reason";
        EXPECT_EQ(properties["qmc_ab"], "IN");
        EXPECT_EQ(properties["qm_task_result"], "Success");
        EXPECT_EQ(properties["qm_app_id"], "Vantorel.downloader");
        EXPECT_EQ(properties["qm_app_store"], "VantorelPipeline.exe");
        EXPECT_EQ(properties["qm_dlapp_id"], "Vantorel");
        // Only this one of the four tasks must carry an elapsed time above 0; the others report 0.
        if (properties["qm_task_name"] == "大包下载完毕") {
            EXPECT_GT(properties["qm_task_elapsed"].asDouble(), 0.0);
        } else {
            EXPECT_EQ(properties["qm_task_elapsed"], 0);
        }
    }
}

TEST_F(InstallConsole, FailedDownloadReportsItsReasons) {
    AnalyticsTests::CollectorProcess collector;
    const E2eTests::ReportingProgramCopy runner(L"VantorelPipeline.exe", collector.UploadUrl());
    TestSupport::TempFolder temp;
    const ConsoleRun run =
        RunConsoleProgram(runner.Program(), Switch(L"-downloadurl", DownloadService::Get().WideUrl("/no-such-package.exe")) +
                                                Switch(L"-installdir", (temp.Path() / L"Vantorel").wstring()));
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    ASSERT_NE(run.Find(1004), nullptr) << run.output;

    // The size probe reports its reason from the download worker, which may run ahead of
    // the runner's own reports of the start: only the runner's own reports keep an order.
    const std::string probeReason = "1.获取文件大小的状态码为=404；";
    std::vector<std::string> probeReasons;
    std::vector<std::string> reasons;
    std::vector<std::string> tasks;
    for (const Json::Value& upload : collector.Uploads()) {
        for (const Json::Value& record : upload["records"]) {
            const Json::Value& properties = record["properties"];
            const std::string reason = properties.isMember("qm_reason") ? properties["qm_reason"].asString() : "";
            // Told apart by the prefix of their reason; every one of them must equal probeReason
            // exactly.
            if (reason.rfind("1.获取文件大小", 0) == 0) {
                probeReasons.push_back(reason);
                continue;
            }
            tasks.push_back(properties["qm_task_name"].asString());
            if (!reason.empty()) reasons.push_back(reason);
        }
    }
    // At least the two start tasks and the final failure reason must be there.
    ASSERT_GE(tasks.size(), 3u);
    EXPECT_EQ(tasks[0], "下载器启动");
    EXPECT_EQ(tasks[1], "开始下载大包");
    EXPECT_EQ(tasks.back(), "下载失败原因");
    ASSERT_FALSE(probeReasons.empty());
    for (const std::string& reason : probeReasons) EXPECT_EQ(reason, probeReason);
    ASSERT_FALSE(reasons.empty());
    const std::string& last = reasons.back();
    // rfind with position 0 is a prefix test: the last reason must start with "1.code=".
    EXPECT_EQ(last.rfind("1.code=", 0), 0u) << last;
    // The middle numbered parts are matched as exact text, full-width semicolons included.
    EXPECT_NE(last.find("；4.缓存读写权限=可读；5.服务器连接状态code="), std::string::npos) << last;
}

// A package the publisher did not sign never starts: the runner says why, in the words
// the user would see, exits 1 with nothing recorded, and the usage report has the reason.
TEST_F(InstallConsole, AnUnsignedPackageIsRefusedAndReported) {
    AnalyticsTests::CollectorProcess collector;
    const E2eTests::ReportingProgramCopy runner(L"VantorelPipeline.exe", collector.UploadUrl());
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / L"Vantorel";
    // Published without a signature; "mark ran" is the script's first step, so a "ran" file in the
    // folder would show that the package was started.
    const std::wstring url =
        PublishPackage(UniqueName(), "mark ran\n" + SuccessfulInstallScript(folder), kPackageSize, DownloadService::Signer::None);
    const ConsoleRun run =
        RunConsoleProgram(runner.Program(), Switch(L"-downloadurl", url) + Switch(L"-installdir", folder.wstring()));
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // The run goes from the download's 1003 straight to 2004, with no 2001.
    EXPECT_EQ(run.Sequence(), "1001 1003 2004") << run.output;
    ASSERT_NE(run.Find(2004), nullptr) << run.output;
    EXPECT_NE(run.Find(2004)->text.find(L"签名"), std::wstring::npos) << run.output;
    EXPECT_FALSE(fs::exists(folder / L"ran")) << "the package ran";
    EXPECT_FALSE(fs::exists(folder / L"set.ini")) << "an install was recorded";
    EXPECT_EQ(RegistryValue(L"InstallPath"), L"");

    std::string reason;
    for (const Json::Value& upload : collector.Uploads()) {
        for (const Json::Value& record : upload["records"]) {
            // If the reason is reported more than once, the last matching record wins.
            if (record["properties"]["qm_task_name"] == "安装失败原因") reason = record["properties"]["qm_reason"].asString();
        }
    }
    EXPECT_NE(reason.find("签名"), std::string::npos) << reason;
    // -2146762496 is TRUST_E_NOSIGNATURE as a signed 32-bit number, the code the message names.
    EXPECT_NE(reason.find("1.code=-2146762496"), std::string::npos) << "TRUST_E_NOSIGNATURE: " << reason;
}

}  // namespace
