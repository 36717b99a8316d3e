// The package is run with administrator rights: every downloader fetches it over http
// or https only, whether the address comes from the settings or from a redirect. A
// "file://" address would hand over any file on the machine (or, as a UNC path, make
// Windows authenticate to a stranger's host); "ftp://" would leave TLS and the service.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "pipeline/curl_downloader.h"
#include "pipeline/mt_curl_downloader.h"
#include "pipeline/win_downloader.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/status_recorder.h"
#include "tests/support/percent_encoding.h"
#include "tests/support/test_files.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

template <typename Downloader>
std::unique_ptr<CDownloader> Make(StatusCallback callback, const std::wstring& url, const std::wstring& path) {
    return std::make_unique<Downloader>(std::move(callback), url, path);
}

struct DownloaderKind {
    const char* name;
    std::unique_ptr<CDownloader> (*make)(StatusCallback, const std::wstring&, const std::wstring&);
    // The one run's codes when the address is refused, and the exact value of its 1004.
    const wchar_t* refused;
    double refusedValue;
};

const DownloaderKind kKinds[] = {
    // libcurl's own code for a scheme it may not use: CURLE_UNSUPPORTED_PROTOCOL.
    {"SingleConnection", &Make<CCurlDownloader>, LR"(1001(1,"") 1004(1,"LibCurl"))", 1.0},
    {"MultiPart", &Make<CMTCurlDownloader>, LR"(1001(1,"") 1004(0,"LibCurl"))", 0.0},
    // INET_E_UNKNOWN_PROTOCOL, before any binding.
    {"Moniker", &Make<CWinDownloader>, LR"(1001(1,"") 1004(-2.1467e+09,"URLDownloadToFile"))",
     static_cast<double>(static_cast<int32_t>(INET_E_UNKNOWN_PROTOCOL))},
};

void PrintTo(const DownloaderKind& kind, std::ostream* out) { *out << kind.name; }

// A copy of the served package on this machine, in a folder named after its digest,
// so that taking it through "file://" would pass every later check.
class PlantedPackage {
public:
    PlantedPackage() {
        const DownloadService& service = DownloadService::Get();
        const Package package = service.PackageInfo("pkg");
        path_ = folder_.Path() / package.md5 / L"pkg";
        fs::create_directories(path_.parent_path());
        WriteBytes(path_, service.PackageBytes("pkg", 0, package.size - 1));
    }
    const fs::path& Path() const { return path_; }
    std::string FileUrl() const {
        std::string url = "file:///" + path_.string();
        for (char& c : url) {
            if (c == '\\') c = '/';
        }
        return url;
    }

private:
    TestSupport::TempFolder folder_;
    fs::path path_;
};

class SchemeRefusal : public testing::TestWithParam<DownloaderKind> {
protected:
    void SetUp() override { DownloadService::Get().Reset(); }

    // The codes of a download from url; whether the package was written goes to written,
    // the value of the last code to lastValue.
    std::wstring Run(const std::string& url, bool* written, double* lastValue = nullptr) {
        PackageFolder folder;
        StatusRecorder recorder;
        {
            std::unique_ptr<CDownloader> downloader =
                GetParam().make(recorder.Callback(), std::wstring(url.begin(), url.end()), folder.PackagePath());
            if (!recorder.RunToEnd(*downloader)) return L"no end code";
        }
        *written = fs::exists(folder.PackagePath());
        if (lastValue) *lastValue = recorder.Events().back().value;
        return recorder.Sequence();
    }
    std::string RedirectTo(const std::string& target) const {
        return DownloadService::Get().Url("/f/redirect/{md5}/pkg") + "?to=" + TestSupport::PercentEncoded(target);
    }

    PlantedPackage planted_;
};

TEST_P(SchemeRefusal, AConfiguredFileUrlIsRefused) {
    bool written = true;
    double value = 0.0;
    EXPECT_EQ(GetParam().refused, Run(planted_.FileUrl(), &written, &value));
    EXPECT_EQ(GetParam().refusedValue, value);
    EXPECT_FALSE(written);
}

TEST_P(SchemeRefusal, ARedirectToAnotherSchemeIsRefused) {
    const std::string md5 = DownloadService::Get().PackageInfo("pkg").md5;
    const struct {
        const char* name;
        std::string target;
    } targets[] = {
        {"file", planted_.FileUrl()},
        {"ftp", "ftp://127.0.0.1:9/" + md5 + "/pkg"},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        bool written = true;
        const std::wstring sequence = Run(RedirectTo(target.target), &written);
        EXPECT_FALSE(written);
        EXPECT_EQ(sequence.find(L"1003"), std::wstring::npos) << sequence;
        EXPECT_NE(sequence.find(L"1004("), std::wstring::npos) << sequence;
        if (GetParam().make != &Make<CWinDownloader>) {
            EXPECT_EQ(GetParam().refused, sequence);
        }
    }
    EXPECT_EQ(Md5Of(planted_.Path()), DownloadService::Get().PackageInfo("pkg").md5);
}

// The control: the same redirect to the service itself is followed, so the refusals
// above are the scheme check and not a redirect the fixture never makes work.
TEST_P(SchemeRefusal, ARedirectToTheWebIsFollowed) {
    bool written = false;
    const std::wstring sequence = Run(RedirectTo(DownloadService::Get().Url("/software/pkg")), &written);
    EXPECT_TRUE(written);
    EXPECT_EQ(sequence.find(L"1004"), std::wstring::npos) << sequence;
    EXPECT_NE(sequence.find(L"1003"), std::wstring::npos) << sequence;
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeRefusal, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<DownloaderKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTests
