// Install folders may hold any character, whatever the system's ANSI code page can
// spell: "한" is in no Chinese code page, and under a western code page no Chinese
// character is either.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/curl_client.h"
#include "pipeline/download_installer.h"
#include "pipeline/downloader.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/status_recorder.h"
#include "tests/support/test_files.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

const wchar_t kFolderName[] = L"V한 安装 ü";

TEST(UnicodePaths, EveryDownloaderWritesThePackageIntoTheFolder) {
    const struct {
        int32_t downloadType;
        const char* route;  // the multi-part one gets a package it splits and joins
        const char* package;
        const wchar_t* success;
    } rows[] = {
        {1, "/software/pkg", "pkg", L"1003(0,\"LibCurl\")"},
        {3, "/software/mt_above", "mt_above", L"1003(0,\"LibCurl\")"},
        {2, "/software/pkg", "pkg", L"1003(0,\"URLDownloadToFile\")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "DownloadType " << row.downloadType);
        TestSupport::TempFolder temp;
        const fs::path folder = temp.Path() / kFolderName;
        fs::create_directories(folder);
        const fs::path package = folder / L"__Package_Vantorel.exe";
        StatusRecorder recorder;
        {
            auto downloader = CreateDownloader(row.downloadType, recorder.Callback(),
                                               DownloadService::Get().WideUrl(row.route), package.wstring(), kTestLimits);
            ASSERT_TRUE(recorder.RunToEnd(*downloader));
        }
        EXPECT_TRUE(recorder.Sequence().ends_with(row.success)) << recorder.Sequence();
        EXPECT_EQ(DownloadService::Get().PackageInfo(row.package).md5, Md5Of(package));
        // Only the package is left: no part file under any name.
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);
    }
}

TEST(UnicodePaths, ThePartFileResumesAndGivesWayToThePackage) {
    DownloadService& service = DownloadService::Get();
    service.Reset();
    TestSupport::TempFolder temp;
    const fs::path folder = temp.Path() / kFolderName;
    fs::create_directories(folder);
    const fs::path package = folder / L"__Package_Vantorel.exe";
    WriteBytes(package.wstring() + L".part", service.PackageBytes("pkg", 0, 499));
    WriteBytes(package, "an older package in the way");
    {
        CurlClient client(service.WideUrl("/f/plain/{md5}/pkg"), package.wstring(), nullptr, nullptr);
        ASSERT_EQ(0, client.Start());
    }
    EXPECT_EQ("bytes=500-", service.RequestsWith("GET")[0]["range"].asString());
    EXPECT_EQ(service.PackageInfo("pkg").md5, Md5Of(package));
    EXPECT_FALSE(fs::exists(package.wstring() + L".part"));
}

}  // namespace
}  // namespace PipelineTests
