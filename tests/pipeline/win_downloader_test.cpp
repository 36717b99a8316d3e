// The moniker downloader through Wine's URL download service against the real servers.
#include "pipeline/win_downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "pipeline/status_callback.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/status_recorder.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

// Exactly two statuses are expected, ending with the URLDownloadToFile tag, and the stored file
// must match the service's digest for "pkg".
TEST(WinDownloader, DownloadsThroughTheRedirectChain) {
    PackageFolder folder;
    StatusRecorder recorder;
    CWinDownloader downloader(recorder.Callback(), DownloadService::Get().WideUrl("/software/pkg"), folder.PackagePath(),
                              kTestLimits);
    ASSERT_TRUE(recorder.RunToEnd(downloader));
    EXPECT_EQ(LR"(1001(1,"") 1003(0,"URLDownloadToFile"))", recorder.Sequence());
    EXPECT_EQ(DownloadService::Get().PackageInfo("pkg").md5, Md5Of(folder.PackagePath()));
    // Each reported progress value must lie within 0 to 1 inclusive.
    for (double value : recorder.ProgressValues()) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
    ExpectProgressTextsAgree(recorder);
}

TEST(WinDownloader, FailedAttemptsEndWithTheLastResult) {
    // Wine's URL download service takes an error status as a download (it stores the
    // error page), so a refused connection stands for a failing server here.
    PackageFolder folder;
    StatusRecorder recorder;
    CWinDownloader downloader(recorder.Callback(), L"http://127.0.0.1:9/software/pkg", folder.PackagePath(), kTestLimits);
    ASSERT_TRUE(recorder.RunToEnd(downloader));
    const std::vector<StatusEvent> events = recorder.Events();
    // The refused connection yields only a start and one failure: no retry status comes between
    // them.
    ASSERT_EQ(2u, events.size()) << recorder.Sequence();
    EXPECT_EQ(DL_CODE_START, events[0].code);
    EXPECT_EQ(DL_CODE_FAIL, events[1].code);
    EXPECT_LT(events[1].value, 0.0) << "an HRESULT failure";
    EXPECT_EQ(L"URLDownloadToFile", events[1].text);
}

// The system's download service stores whatever the server answers. What it stored
// counts only when the answer was no error and the file matches the digest the final
// URL carries, as with the other downloaders.
TEST(WinDownloader, NeverTakesAnErrorPageOrAWrongFileForThePackage) {
    // Rows with a null sequence only require that the last event is a failure. The wrong-digest
    // row pins the whole sequence: two attempts, split by " | ", each logging the digest text
    // before its end code, the first ending 1005 and the last 1004.
    const struct {
        const char* name;
        const char* route;
        const wchar_t* sequence;
    } rows[] = {
        {"error status", "/f/getstatus=404/{md5}/pkg", nullptr},
        {"redirected to a wrong digest", "/upper/pkg",
         LR"(1001(1,"") 1006(0,"URLDownloadToFile文件md5校验失败") 1005(0,"URLDownloadToFile") | 1001(1,"") 1006(0,"URLDownloadToFile文件md5校验失败") 1004(0,"URLDownloadToFile"))"},
        {"server hangs up half-way", "/f/drop=300000/{md5}/pkg", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PackageFolder folder;
        StatusRecorder recorder;
        CWinDownloader downloader(recorder.Callback(), DownloadService::Get().WideUrl(row.route), folder.PackagePath(),
                                  kTestLimits);
        ASSERT_TRUE(recorder.RunToEnd(downloader));
        const std::vector<StatusEvent> events = recorder.Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(DL_CODE_FAIL, events.back().code) << recorder.Sequence();
        if (row.sequence) {
            EXPECT_EQ(row.sequence, recorder.Sequence());
        }
        // Whatever the server sent, nothing may be left at the package path once the download has
        // failed.
        EXPECT_FALSE(fs::exists(folder.PackagePath())) << "what the failed download stored is left as the package";
    }
}

// Spaces become '+', and non-ASCII characters become percent escapes of their UTF-8 bytes: é is
// two bytes, C3 A9, and 安 is three, E5 AE 89. '/', '?', '&' and '=' pass through unchanged.
TEST(WinDownloader, RequestUrlIsFormEncodedUtf8) {
    const struct {
        const wchar_t* url;
        const wchar_t* request;
    } rows[] = {
        {L"http://h/echo/a b/\u00e9?x=1&y", L"http://h/echo/a+b/%C3%A9?x=1&y"},
        {L"http://h/\u5b89\u88c5", L"http://h/%E5%AE%89%E8%A3%85"},
        {L"https://h/a b/\u00e9.exe", L"https://h/a+b/%C3%A9.exe"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.request, CWinDownloader::RequestUrl(row.url)) << row.url;
}

TEST(WinDownloader, ServerSeesTheEncodedPath) {
    DownloadService& service = DownloadService::Get();
    // Reset clears the service's request log, so gets[0] is this test's first GET.
    service.Reset();
    PackageFolder folder;
    StatusRecorder recorder;
    CWinDownloader downloader(recorder.Callback(), service.WideUrl("/echo/a b/") + L"\u00e9", folder.PackagePath(),
                              kTestLimits);
    ASSERT_TRUE(recorder.RunToEnd(downloader));
    // The echo route yields a 1006 status before the end code, yet the download still ends with
    // 1003.
    EXPECT_EQ(LR"(1001(1,"") 1006(0,"URLDownloadToFile获取url-md5失败") 1003(0,"URLDownloadToFile"))",
              recorder.Sequence());
    const Json::Value gets = service.RequestsWith("GET");
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ("/echo/a+b/%C3%A9", gets[0]["path"].asString());
}

TEST(WinDownloader, DestructionWithoutStartReturns) {
    PackageFolder folder;
    const auto before = std::chrono::steady_clock::now();
    { CWinDownloader downloader(nullptr, L"http://127.0.0.1:9/", folder.PackagePath()); }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

}  // namespace
}  // namespace PipelineTests
