// The package is run with administrator rights, so no downloader may accept a server
// whose certificate the system does not trust.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pipeline/curl_downloader.h"
#include "pipeline/mt_curl_downloader.h"
#include "tests/pipeline/download_files.h"
#include "tests/pipeline/download_service.h"
#include "tests/pipeline/status_recorder.h"
#include "tests/support/trusted_root.h"

namespace PipelineTests {
namespace {

namespace fs = std::filesystem;

struct TlsRow {
    const char* name;
    std::unique_ptr<CDownloader> (*make)(StatusCallback, const std::wstring&, const std::wstring&);
    const wchar_t* refused;
    const wchar_t* trusted;
    const wchar_t* downgraded;  // a trusted server that redirects to plain http
};

template <typename Downloader>
std::unique_ptr<CDownloader> Make(StatusCallback callback, const std::wstring& url, const std::wstring& path) {
    return std::make_unique<Downloader>(std::move(callback), url, path, kTestLimits);
}

void PrintTo(const TlsRow& row, std::ostream* out) { *out << row.name; }

const TlsRow kTlsRows[] = {
    {"SingleConnection", &Make<CCurlDownloader>, LR"(1001(1,"") 1004(-998,"LibCurl"))",
     LR"(1001(1,"") 1003(0,"LibCurl"))", LR"(1001(1,"") 1004(1,"LibCurl"))"},
    {"MultiPart", &Make<CMTCurlDownloader>, LR"(1001(1,"") 1004(0,"LibCurl"))", LR"(1001(1,"") 1003(0,"LibCurl"))",
     LR"(1001(1,"") 1004(0,"LibCurl"))"},
};

class SelfSignedServer : public testing::TestWithParam<TlsRow> {
protected:
    std::wstring Run(const std::string& route, bool* packageWritten) {
        const std::string url = DownloadService::Get().TlsUrl(route);
        PackageFolder folder;
        StatusRecorder recorder;
        {
            std::unique_ptr<CDownloader> downloader =
                GetParam().make(recorder.Callback(), std::wstring(url.begin(), url.end()), folder.PackagePath());
            if (!recorder.RunToEnd(*downloader)) return L"no end code";
            *packageWritten = Md5Of(folder.PackagePath()) == DownloadService::Get().PackageInfo("pkg").md5;
        }
        return recorder.Sequence();
    }
};

TEST_P(SelfSignedServer, IsRefused) {
    bool packageWritten = true;
    EXPECT_EQ(GetParam().refused, Run("/software/pkg", &packageWritten));
    EXPECT_FALSE(packageWritten);
}

// The control: the same server is accepted once its certificate is trusted, so the
// refusal above is the certificate check and not a TLS set-up that never works.
TEST_P(SelfSignedServer, IsAcceptedOnceTrusted) {
    TestSupport::TrustedRoot trusted(DownloadService::Get().TlsCertificatePem());
    ASSERT_TRUE(trusted.Added());
    bool packageWritten = false;
    EXPECT_EQ(GetParam().trusted, Run("/software/pkg", &packageWritten));
    EXPECT_TRUE(packageWritten);
}

// A download that began over TLS never continues in the clear: whoever sits on the
// path could then answer with any package.
TEST_P(SelfSignedServer, ARedirectFromHttpsToHttpIsRefused) {
    TestSupport::TrustedRoot trusted(DownloadService::Get().TlsCertificatePem());
    ASSERT_TRUE(trusted.Added());
    bool packageWritten = true;
    EXPECT_EQ(GetParam().downgraded, Run("/downgrade/pkg", &packageWritten));
    EXPECT_FALSE(packageWritten);
}

INSTANTIATE_TEST_SUITE_P(Tls, SelfSignedServer, testing::ValuesIn(kTlsRows),
                         [](const testing::TestParamInfo<TlsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTests
