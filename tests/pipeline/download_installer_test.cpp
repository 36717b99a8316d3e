// The pipeline as the window drives it: SetParams and Start for every attempt, against
// the download service with a scripted fake package.
#include "pipeline/download_installer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/settings/installer_config.h"
#include "pipeline/status_callback.h"
#include "tests/fixtures/scripted_setup/overlay.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/status_recorder.h"
#include "tests/support/test_files.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

std::wstring PublishInstallingPackage(const std::string& name) {
    TestSupport::TempFolder folder;
    const fs::path package = folder.Path() / L"package.exe";
    EXPECT_TRUE(FixtureOverlay::WriteScripted(TestSupport::BinFolder() / L"fake_package.exe", package,
                                              "install\nline State=Success\n", 2u << 20));
    DownloadService& service = DownloadService::Get();
    service.Publish(name, ReadBytes(package, 0, static_cast<int64_t>(fs::file_size(package))));
    return service.WideUrl("/files/{md5}/" + name);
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
        {
            CDownloadInstaller pipeline(recorder.Callback(), L"", L"", L"", true, true, true);
            pipeline.SetParams(DownloadService::Get().WideUrl("/f/getstatus=404/{md5}/pkg"), L"", L"",
                               first.wstring(), true, true, false, false, L"");
            pipeline.Start();
            ASSERT_TRUE(recorder.WaitFor(DL_CODE_FAIL, std::chrono::seconds(90)));

            pipeline.SetParams(goodUrl, L"", L"", second.wstring(), true, true, false, false, L"");
            pipeline.Start();
            ASSERT_TRUE(recorder.WaitFor(INSTALL_SUCCESS, std::chrono::seconds(90))) << "no install after the retry";
        }
        EXPECT_TRUE(fs::exists(second / L"Vantorel.exe")) << "the package did not install into the new folder";
        EXPECT_FALSE(fs::exists(first / L"Vantorel.exe"));
        EXPECT_FALSE(fs::exists(second / L"__Package_Vantorel.exe"));
        EXPECT_FALSE(fs::exists(first / L"__Package_Vantorel.exe"));
    }
    g_InstallerConfig.DownloadType = 1;
    g_InstallerConfig.Limits = DownloadLimits{};
}

}  // namespace
}  // namespace PipelineTests
