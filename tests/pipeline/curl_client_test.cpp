// The transfer client against the real service: what it asks, how it resumes, the size
// floor, 2 GiB+ offsets, and abort on destruction.
#include "pipeline/curl_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh package folder, and the shared service is reset so that its request log
// holds only that test's requests.
class CurlClientTest : public testing::Test {
protected:
    // The request counts asserted below are exact, so anything left in the log from an earlier
    // test would break them.
    void SetUp() override { Service().Reset(); }
    static DownloadService& Service() { return DownloadService::Get(); }

    PackageFolder folder_;
};

TEST_F(CurlClientTest, ProbesThenGetsTheFinalUrlWithItsHeaders) {
    // A null owner and a null callback mean no progress reports are taken.
    CurlClient client(Service().WideUrl("/f/plain/{md5}/pkg"), folder_.PackagePath(), nullptr, nullptr);
    ASSERT_EQ(0, client.Start());

    // This route does not redirect, so the final URL is the address that was asked for.
    EXPECT_EQ(Service().Url("/f/plain/{md5}/pkg"), client.RealUrl());
    EXPECT_EQ(Service().PackageInfo("pkg").md5, Md5Of(folder_.PackagePath()));
    // A finished transfer leaves only the package and no part file.
    EXPECT_FALSE(fs::exists(folder_.PartialPath()));
    const Json::Value requests = Service().Requests();
    // One HEAD request probes the size, then a single GET follows; it has no Range header because
    // there was no part file.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("HEAD", requests[0]["method"].asString());
    EXPECT_EQ("GET", requests[1]["method"].asString());
    EXPECT_EQ("", requests[1]["range"].asString());
    EXPECT_EQ("keep-alive", requests[1]["connection"].asString());
    // No content encoding is asked for: the bytes stored must be the package's own.
    EXPECT_EQ("", requests[1]["accept_encoding"].asString());
    // An empty value here means the request carried no User-Agent header.
    EXPECT_EQ("", requests[1]["user_agent"].asString());
}

TEST_F(CurlClientTest, FollowsTheRedirectChainToTheDigestUrl) {
    // The final URL is the one reached at the end of the redirect chain, and it carries the
    // digest.
    CurlClient client(Service().WideUrl("/software/467"), folder_.PackagePath(), nullptr, nullptr);
    ASSERT_EQ(0, client.Start());
    EXPECT_EQ(Service().Url("/files/{md5}/pkg"), client.RealUrl());
    EXPECT_EQ(Service().PackageInfo("pkg").md5, Md5Of(folder_.PackagePath()));
}

TEST_F(CurlClientTest, ResumesFromAnEarlierPartFile) {
    // Bytes 0 through 499 are written, so the part file is 500 bytes long and the resume starts at
    // byte 500.
    WriteBytes(folder_.PartialPath(), Service().PackageBytes("pkg", 0, 499));
    // Holds the arguments of one progress callback.
    struct Report { double percent; int64_t received; int64_t total; };
    std::vector<Report> reports;
    CurlClient client(Service().WideUrl("/f/plain/{md5}/pkg"), folder_.PackagePath(), &reports,
                      [](void* owner, double, double percent, int64_t received, int64_t total) {
                          static_cast<std::vector<Report>*>(owner)->push_back({percent, received, total});
                      });
    ASSERT_EQ(0, client.Start());

    const Json::Value gets = Service().RequestsWith("GET");
    ASSERT_EQ(1u, gets.size());
    // This open-ended range starts just after the 500 bytes already on disk.
    EXPECT_EQ("bytes=500-", gets[0]["range"].asString());
    EXPECT_EQ(Service().PackageInfo("pkg").md5, Md5Of(folder_.PackagePath()));
    // Progress counts the 500 bytes that were already there, in its percent and its bytes.
    ASSERT_FALSE(reports.empty());
    const int64_t size = Service().PackageInfo("pkg").size;
    // For a 1,000,000-byte package, this floor works out to 500 * 100 / 1,000,000 = 0.05 percent.
    EXPECT_GE(reports.front().percent, 500.0 * 100 / static_cast<double>(size));
    EXPECT_GE(reports.front().received, 500);
    EXPECT_EQ(reports.front().total, size);
}

struct DigestRow {
    const char* name;
    const char* route;
    // This is matched as text against "package" and "foreign"; any other value, such as "none",
    // writes no part file.
    const char* partial;  // ".part" file left by an earlier run: none, the package's first bytes, or others
    bool hashed;          // the URL carries a digest, so the file is hashed as it is written
    bool isPackage;       // the file ends up as the package
};

// Lets gtest print a row by its name.
void PrintTo(const DigestRow& row, std::ostream* out) { *out << row.name; }

const DigestRow kDigestRows[] = {
    {"Fresh", "/f/plain/{md5}/pkg", "none", true, true},
    {"ResumedBytesReadBackFirst", "/f/plain/{md5}/pkg", "package", true, true},
    // Bytes that are not the package's stay in the file: the digest must say so.
    {"ResumedFromForeignBytes", "/f/plain/{md5}/pkg", "foreign", true, false},
    // Each attempt goes on from the bytes the last one hashed.
    {"CutAttemptsContinueTheDigest", "/f/drop=300000,times=2/{md5}/pkg", "none", true, true},
    {"NoDigestToCheckNoHashing", "/f/plain/none/pkg", "package", false, true},
};

class CurlClientDigest : public CurlClientTest, public testing::WithParamInterface<DigestRow> {};

// For the "foreign" row, the 500 'x' bytes stay at the start of the file, so the file is not the
// package, yet the digest computed during writing must still equal the file's digest.
TEST_P(CurlClientDigest, HashedWhileWrittenEqualsTheFilesDigest) {
    const DigestRow& row = GetParam();
    if (row.partial == std::string("package")) WriteBytes(folder_.PartialPath(), Service().PackageBytes("pkg", 0, 499));
    if (row.partial == std::string("foreign")) WriteBytes(folder_.PartialPath(), std::string(500, 'x'));
    CurlClient client(Service().WideUrl(row.route), folder_.PackagePath(), nullptr, nullptr);
    int32_t result = -1;
    // Up to three attempts are made because the drop route cuts transfers; the loop stops at the
    // first result of 0.
    for (int attempt = 0; attempt < 3 && result != 0; ++attempt) result = client.Start();
    ASSERT_EQ(0, result);

    const std::string onDisk = Md5Of(folder_.PackagePath());
    EXPECT_EQ(row.isPackage, onDisk == Service().PackageInfo("pkg").md5);
    // TakeFileMd5 returns the digest computed while writing; it is empty when the URL has no
    // digest, and the second call shows it can be taken only once.
    EXPECT_EQ(row.hashed ? onDisk : std::string(), client.TakeFileMd5());
    EXPECT_EQ("", client.TakeFileMd5()) << "taken once";
}

INSTANTIATE_TEST_SUITE_P(Writes, CurlClientDigest, testing::ValuesIn(kDigestRows),
                         [](const testing::TestParamInfo<DigestRow>& info) { return std::string(info.param.name); });

TEST_F(CurlClientTest, SizeFloorIsOneMebibyte) {
    CurlClient exact(Service().WideUrl("/software/floor"), folder_.PackagePath(), nullptr, nullptr);
    EXPECT_EQ(0, exact.Start());
    // 1048576 bytes is 2^20, exactly at the floor, so it is accepted.
    EXPECT_EQ(1048576, fs::file_size(folder_.PackagePath()));

    // A separate folder, so the first package cannot affect the second case.
    PackageFolder other;
    CurlClient below(Service().WideUrl("/software/below_floor"), other.PackagePath(), nullptr, nullptr);
    // A size one step below the floor is refused before any file is created, so neither the
    // package nor the part file exists afterwards.
    EXPECT_EQ(CurlClient::kSizeUnknownOrTooSmall, below.Start());
    EXPECT_FALSE(fs::exists(other.PackagePath()));
    EXPECT_FALSE(fs::exists(other.PartialPath()));
}

TEST_F(CurlClientTest, ResumesBeyondTwoGibibytes) {
    const int64_t size = Service().PackageInfo("huge").size;
    // 2147483648 is one more than the largest signed 32-bit value, so the offset only fits in a
    // 64-bit type.
    const int64_t partial = 2147483648LL;  // 2^31: past any 32-bit offset
    WriteSparseFile(folder_.PartialPath(), partial);
    CurlClient client(Service().WideUrl("/f/plain/none/huge"), folder_.PackagePath(), nullptr, nullptr);
    ASSERT_EQ(0, client.Start());

    const Json::Value gets = Service().RequestsWith("GET");
    ASSERT_EQ(1u, gets.size());
    EXPECT_EQ("bytes=2147483648-", gets[0]["range"].asString());
    EXPECT_EQ(size, static_cast<int64_t>(fs::file_size(folder_.PackagePath())));
    // Only the tail fetched over the network is compared, from offset 2^31 through size - 1
    // inclusive.
    EXPECT_TRUE(ReadBytes(folder_.PackagePath(), partial, size - partial) ==
                Service().PackageBytes("huge", partial, size - 1));
}

TEST_F(CurlClientTest, AbortEndsARunningTransferAndDestructionDropsThePartFile) {
    auto client = std::make_unique<CurlClient>(Service().WideUrl("/f/rate=200000/{md5}/pkg"),
                                               folder_.PackagePath(), nullptr, nullptr);
    // Start blocks until the transfer ends, so it runs on another thread while this thread aborts
    // it.
    auto attempt = std::async(std::launch::async, [&] { return client->Start(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    client->RequestAbort();
    ASSERT_EQ(std::future_status::ready, attempt.wait_for(std::chrono::seconds(5)));
    // libcurl returns this code when a callback stops the transfer, so the abort reaches the
    // transfer through a callback.
    EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, attempt.get());
    // The abort itself keeps the part file, with bytes already in it.
    EXPECT_GT(fs::file_size(folder_.PartialPath()), 0u);

    client.reset();
    // Destroying the client is what removes the part file.
    EXPECT_FALSE(fs::exists(folder_.PartialPath()));
    EXPECT_FALSE(fs::exists(folder_.PackagePath()));
}

}  // namespace
}  // namespace PipelineTests
