// The pipeline as the window drives it: SetParams and Start for every attempt, against
// the download service with a scripted fake package.
#include "pipeline/download_installer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/settings/installer_config.h"
#include "pipeline/installer.h"
#include "pipeline/status_callback.h"
#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/pipeline/status_recorder.h"
#include "tests/support/polling.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

std::wstring PublishInstallingPackage(const std::string& name,
                                     DownloadService::Signer signer = DownloadService::Signer::Publisher) {
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / L"package.exe";
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package,
                                              "mark ran\ninstall\nline State=Success\n", 2u << 20));
    DownloadService& service = DownloadService::Get();
    service.Publish(name, ReadBytes(package, 0, static_cast<int64_t>(fs::file_size(package))), signer);
    return service.WideUrl("/files/{md5}/" + name);
}

fs::path SystemTemp() {
    wchar_t windows[MAX_PATH] = {};
    ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return fs::path(windows) / L"Temp";
}

// A failed attempt, then a retry the user points at another folder and the service at
// another URL: the retry downloads from the new URL into the new folder and runs the
// package it downloaded there.
TEST(DownloadInstaller, ARetryUsesTheFolderAndUrlOfItsOwnAttempt) {
    // The pipeline hands the settings' limits to its downloader.
    g_InstallerConfig.Limits = kTestLimits;
    for (const int32_t downloadType : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "DownloadType " << downloadType);
        g_InstallerConfig.DownloadType = downloadType;
        TestSupport::TempFolder temp;
        const fs::path first = temp.Path() / L"first";
        const fs::path second = temp.Path() / L"second";
        const std::wstring goodUrl = PublishInstallingPackage("retry" + std::to_string(downloadType) + ".exe");
        StatusRecorder recorder;
        fs::path runFolder;
        {
            CDownloadInstaller pipeline(recorder.Callback(), L"", L"", L"", true, true, true);
            pipeline.SetParams(DownloadService::Get().WideUrl("/f/getstatus=404/{md5}/pkg"), L"", L"",
                               first.wstring(), true, true, false, false, L"");
            pipeline.Start();
            ASSERT_TRUE(recorder.WaitFor(DL_CODE_FAIL, std::chrono::seconds(90)));

            pipeline.SetParams(goodUrl, L"", L"", second.wstring(), true, true, false, false, L"");
            pipeline.Start();
            ASSERT_TRUE(recorder.WaitFor(INSTALL_SUCCESS, std::chrono::seconds(90))) << "no install after the retry";
            runFolder = fs::path(pipeline.GetPackagePath()).parent_path();
        }
        // Both attempts used the run's own folder in the system's temporary folder,
        // which went with the run.
        EXPECT_TRUE(fs::equivalent(runFolder.parent_path(), SystemTemp())) << runFolder;
        EXPECT_FALSE(fs::exists(runFolder)) << runFolder;
        EXPECT_TRUE(fs::exists(second / L"Vantorel.exe")) << "the package did not install into the new folder";
        EXPECT_FALSE(fs::exists(first / L"Vantorel.exe"));
        EXPECT_FALSE(fs::exists(second / L"__Package_Vantorel.exe"));
        EXPECT_FALSE(fs::exists(first / L"__Package_Vantorel.exe"));
    }
    g_InstallerConfig.DownloadType = 1;
    g_InstallerConfig.Limits = DownloadLimits{};
}

// Every downloader hands its file to the same check: a package the pinned publisher
// did not sign never starts, though its URL carries its correct MD5. It is deleted and
// nothing about an install is reported.
TEST(DownloadInstaller, NoDownloaderStartsAPackageThePublisherDidNotSign) {
    struct Case {
        const char* name;
        DownloadService::Signer signer;
    };
    const Case cases[] = {
        {"unsigned", DownloadService::Signer::None},
        {"changed after signing", DownloadService::Signer::Tampered},
        {"self-signed with the publisher's name", DownloadService::Signer::SelfSigned},
        {"look-alike CA with the real CA's name", DownloadService::Signer::LookAlike},
    };
    for (const int32_t downloadType : {1, 2, 3}) {
        g_InstallerConfig.DownloadType = downloadType;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "DownloadType " << downloadType << ", " << c.name);
            const std::wstring url = PublishInstallingPackage(
                "impostor" + std::to_string(downloadType) + "_" + std::to_string(&c - cases) + ".exe", c.signer);
            TestSupport::TempFolder temp;
            const fs::path folder = temp.Path() / L"Vantorel";
            StatusRecorder recorder;
            fs::path package;
            {
                CDownloadInstaller pipeline(recorder.Callback(), L"", L"", L"", true, true, true);
                pipeline.SetParams(url, L"", L"", folder.wstring(), true, true, false, false, L"");
                pipeline.Start();
                ASSERT_TRUE(recorder.WaitFor(IST_CODE_FAIL, std::chrono::seconds(90)));
                package = pipeline.GetPackagePath();
                EXPECT_TRUE(TestSupport::WaitFor([&] { return !fs::exists(package); }, 30)) << "the package was kept";
            }
            const std::vector<StatusEvent> records = recorder.Events();
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back().code, IST_CODE_FAIL);
            EXPECT_EQ(records.back().text, kUnverifiedPackageText);
            EXPECT_LT(records.back().value, 0.0) << "the check's HRESULT is the reason";
            for (const StatusEvent& status : records) {
                EXPECT_NE(status.code, IST_CODE_START) << "a start was reported";
                EXPECT_NE(status.code, INSTALL_SUCCESS);
            }
            EXPECT_FALSE(fs::exists(folder / L"ran")) << "the package ran";
            EXPECT_FALSE(fs::exists(package.parent_path())) << "the run's folder was left behind";
        }
    }
    g_InstallerConfig.DownloadType = 1;
}

// With "-insnew" the old version's removal waits until the running product has ended.
// The window starts the pipeline on its own thread: Start must return at once and the
// wait happen elsewhere, or the window stops painting ("Not Responding").
TEST(DownloadInstaller, InsNewWaitsForTheRunningProductWithoutHoldingTheCaller) {
    TestSupport::TempFolder temp;
    std::filesystem::create_directories(temp.Path() / L"old");
    const fs::path product =
        FixtureScripts::Write(L"fake_uninstaller.exe", temp.Path() / L"Vantorel.exe", "sleep 600000\n");
    const fs::path oldRemover =
        FixtureScripts::Write(L"fake_uninstaller.exe", temp.Path() / L"old" / L"uninst.exe", "exit 0\n");
    auto running = TestSupport::StartProcess(TestSupport::Quoted(product.wstring()));
    ASSERT_TRUE(running);
    ASSERT_TRUE(TestSupport::WaitFor([] { return CDownloadInstaller::FindProcessByName(L"Vantorel.exe") != 0; }));

    const InstallerConfig saved = g_InstallerConfig;
    g_InstallerConfig.InsNew = true;
    StatusRecorder recorder;
    {
        CDownloadInstaller pipeline(recorder.Callback(), L"", L"", L"", true, true, true);
        pipeline.SetParams(L"http://127.0.0.1:9/nothing.exe", L"", oldRemover.wstring(),
                           (temp.Path() / L"new").wstring(), true, true, false, false, L"");
        std::atomic<bool> returned{false};
        std::thread caller([&] {
            pipeline.Start();
            returned = true;
        });
        EXPECT_TRUE(TestSupport::WaitFor([&] { return returned.load(); }, 30)) << "Start waited for the product";
        EXPECT_TRUE(recorder.Events().empty()) << "the removal began while the product still ran";

        ::TerminateProcess(running->process.Get(), 0);
        EXPECT_TRUE(recorder.WaitFor(UNIST_CODE_PROGRESS, std::chrono::seconds(60))) << "no removal after the product ended";
        caller.join();
    }
    g_InstallerConfig = saved;
}

}  // namespace
}  // namespace PipelineTests
