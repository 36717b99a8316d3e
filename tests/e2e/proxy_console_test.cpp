// Whole installations behind an office proxy: the user's internet settings in the prefix
// name it, tinyproxy on loopback is it. Checked as support would check it: the proxy's
// access log, the runner's "proxy ..." lines, the codes, what the collector received.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/analytics/collector_process.h"
#include "tests/e2e/console_run.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/pipeline/download_service.h"
#include "tests/support/internet_settings.h"
#include "tests/support/proxy_service.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "tests/support/trusted_root.h"
#include "utils/code_page.h"
#include "utils/registry.h"

namespace {

namespace fs = std::filesystem;
using E2eTests::ConsoleRun;
using E2eTests::Switch;
using PipelineTests::DownloadService;
using TestSupport::InternetSettings;
using TestSupport::ProxyService;
using TestSupport::ScopedInternetSettings;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Whether any text inside the JSON value (records as the collector decoded them) holds part.
bool AnyTextContains(const Json::Value& value, const std::string& part) {
    if (value.isString()) return Contains(value.asString(), part);
    if (!value.isArray() && !value.isObject()) return false;
    for (const Json::Value& member : value) {
        if (AnyTextContains(member, part)) return true;
    }
    return false;
}

// "http://127.0.0.1:PORT" of a URL.
std::string OriginOf(const std::wstring& url) {
    const std::string narrow = Utils::WideToMultiByte(url, CP_UTF8);
    return narrow.substr(0, narrow.find('/', narrow.find("://") + 3));
}

class ProxyConsole : public testing::Test {
protected:
    void SetUp() override {
        ForgetInstall();
        ProxyService::Get().Reset();
    }
    void TearDown() override { ForgetInstall(); }
    static void ForgetInstall() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

    std::string UniqueName() const {
        return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".exe";
    }

    // Publishes a package that installs into a folder of its own and returns its URL.
    std::wstring PublishPackage(const std::string& name) {
        return E2eTests::PublishPackage(name, E2eTests::SuccessfulInstallScript(folder_.Path() / L"Vantorel"));
    }

    // The runner with usage reports off.
    ConsoleRun Install(const std::wstring& url, int downloadType = 0) {
        return E2eTests::RunConsole(Arguments(url, downloadType));
    }

    std::wstring Arguments(const std::wstring& url, int downloadType) const {
        return Switch(L"-downloadurl", url) + Switch(L"-installdir", (folder_.Path() / L"Vantorel").wstring()) +
               Switch(L"-downloadtype", std::to_wstring(downloadType));
    }

    TestSupport::TempFolder folder_;
};

// The download and the usage reports go through the proxy set by hand, with either
// curl downloader; the runner says so once per host.
TEST_F(ProxyConsole, ManualProxyCarriesTheDownloadAndTheReports) {
    ProxyService& proxy = ProxyService::Get();
    for (const int downloadType : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "DownloadType " << downloadType);
        ForgetInstall();
        proxy.Reset();
        AnalyticsTests::CollectorProcess collector;
        const E2eTests::ReportingProgramCopy runner(L"VantorelPipeline.exe", collector.UploadUrl());
        const ScopedInternetSettings settings(InternetSettings{false, "", proxy.OpenProxy(), "<local>"});
        const std::wstring url = PublishPackage(UniqueName() + std::to_string(downloadType) + ".exe");

        const ConsoleRun run = E2eTests::RunConsoleProgram(runner.Program(), Arguments(url, downloadType));
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        const std::string origin = OriginOf(url);
        // Worked out once for the host, however many requests went there.
        const std::string decision = "proxy for " + origin + ": " + proxy.OpenProxy() + ", then direct (manual proxy)\n";
        EXPECT_EQ(Occurrences(run.output, decision), 1u) << run.output;
        const std::string log = proxy.OpenLog();
        EXPECT_GT(Occurrences(log, origin + "/files/"), 1u) << log;
        EXPECT_TRUE(Contains(log, "HEAD " + origin + "/files/")) << log;
        EXPECT_TRUE(Contains(log, "GET " + origin + "/files/")) << log;
        EXPECT_TRUE(Contains(log, "POST " + collector.UploadUrl())) << log;
        EXPECT_GT(collector.Uploads().size(), 0u);
    }
}

TEST_F(ProxyConsole, HostOnTheBypassListGoesDirect) {
    ProxyService& proxy = ProxyService::Get();
    const std::wstring url = PublishPackage(UniqueName());
    const std::string origin = OriginOf(url);
    const ScopedInternetSettings settings(
        InternetSettings{false, "", proxy.OpenProxy(), "<local>;" + origin.substr(std::string("http://").size())});
    // Through the debugger-output reader: the decision is in the debug log as well.
    const ConsoleRun run = E2eTests::RunConsoleProgram(
        TestSupport::BinFolder() / L"DebugOutput.exe",
        TestSupport::Quoted((TestSupport::BinFolder() / L"VantorelPipeline.exe").wstring()) +
            L" -isenableappusage=false" + Arguments(url, 0));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::string decision = "proxy for " + origin + ": direct (bypass list)";
    EXPECT_TRUE(Contains(run.output, "\n" + decision + "\n")) << "printed by the runner\n" << run.output;
    EXPECT_TRUE(Contains(run.output, "(Utils::PerformThroughSystemProxy)<")) << run.output;
    EXPECT_TRUE(Contains(run.output, ">: " + decision)) << "in the debug log\n" << run.output;
    EXPECT_FALSE(Contains(proxy.OpenLog(), origin)) << proxy.OpenLog();
}

// Windows programs follow the internet settings, not the proxy variables of a Unix shell
// (which Wine passes on): with none set, a variable naming a dead proxy changes nothing.
TEST_F(ProxyConsole, ProxyVariablesOfTheEnvironmentAreIgnored) {
    ProxyService& proxy = ProxyService::Get();
    const ScopedInternetSettings settings(InternetSettings{});
    const std::wstring url = PublishPackage(UniqueName());
    // Only for the run: this test's own requests to the services honour them.
    const std::wstring dead = L"http://" + Utils::MultiByteToWide(proxy.DeadProxy(), CP_UTF8);
    for (const wchar_t* name : {L"http_proxy", L"HTTPS_PROXY", L"ALL_PROXY"}) ::SetEnvironmentVariableW(name, dead.c_str());
    const ConsoleRun run = Install(url);
    for (const wchar_t* name : {L"http_proxy", L"HTTPS_PROXY", L"ALL_PROXY"}) ::SetEnvironmentVariableW(name, nullptr);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(Contains(run.output, "proxy for " + OriginOf(url) + ": direct (")) << run.output;
}

TEST_F(ProxyConsole, PacScriptNamesTheProxy) {
    ProxyService& proxy = ProxyService::Get();
    const std::string pac = proxy.PacUrl("PROXY " + proxy.OpenProxy() + "; DIRECT");
    const ScopedInternetSettings settings(InternetSettings{false, pac, "", ""});
    const std::wstring url = PublishPackage(UniqueName());
    const ConsoleRun run = Install(url);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::string origin = OriginOf(url);
    EXPECT_TRUE(Contains(run.output, "proxy for " + origin + ": " + proxy.OpenProxy() + ", then direct (PAC " + pac + ")"))
        << run.output;
    EXPECT_TRUE(Contains(proxy.OpenLog(), "GET " + origin + "/files/")) << proxy.OpenLog();
}

// A proxy that is down costs one failed connection, not the download: the next entry of
// the script's list where the platform gives the whole list, then a direct connection.
TEST_F(ProxyConsole, ProxyThatIsDownIsPassedOver) {
    ProxyService& proxy = ProxyService::Get();
    struct Row {
        const char* name;
        InternetSettings settings;
    };
    const Row rows[] = {
        {"manual", {false, "", proxy.DeadProxy(), ""}},
        {"PAC", {false, proxy.PacUrl("PROXY " + proxy.DeadProxy() + "; DIRECT"), "", ""}},
        {"PAC list", {false, proxy.PacUrl("PROXY " + proxy.DeadProxy() + "; PROXY " + proxy.OpenProxy() + "; DIRECT"), "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ForgetInstall();
        proxy.Reset();
        const ScopedInternetSettings settings(row.settings);
        const std::wstring url = PublishPackage(UniqueName() + (&row - rows == 0 ? "" : std::to_string(&row - rows)) + ".exe");
        const ConsoleRun run = Install(url);
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        const std::string origin = OriginOf(url);
        const bool wholeList = Contains(run.output, proxy.DeadProxy() + ", then " + proxy.OpenProxy());
        const std::string next = wholeList ? proxy.OpenProxy() : "direct";
        EXPECT_TRUE(Contains(run.output, "proxy for " + origin + ": " + proxy.DeadProxy() + " cannot be reached")) << run.output;
        EXPECT_TRUE(Contains(run.output, "now " + next)) << run.output;
        EXPECT_EQ(Contains(proxy.OpenLog(), "GET " + origin + "/files/"), wholeList) << proxy.OpenLog();
    }
}

// A proxy that wants a password the user never gave: the failure names the proxy and
// its 407, on the console and in the usage report. With the password written into the
// setting, the same proxy lets the download through.
TEST_F(ProxyConsole, ProxyAskingForCredentials) {
    ProxyService& proxy = ProxyService::Get();
    AnalyticsTests::CollectorProcess collector;
    const E2eTests::ReportingProgramCopy runner(L"VantorelPipeline.exe", collector.UploadUrl());
    const std::string collectorHost = OriginOf(Utils::MultiByteToWide(collector.UploadUrl(), CP_UTF8)).substr(7);
    const std::wstring url = PublishPackage(UniqueName());
    const std::string origin = OriginOf(url);
    // The reports go direct, so the collector hears about the refusal.
    for (const int downloadType : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "DownloadType " << downloadType);
        ForgetInstall();
        collector.Reset();
        const ScopedInternetSettings settings(InternetSettings{false, "", proxy.BasicProxy(), collectorHost});
        const ConsoleRun run = E2eTests::RunConsoleProgram(runner.Program(), Arguments(url, downloadType));
        EXPECT_EQ(run.exitCode, 1u) << run.output;
        const std::wstring refusal = L"代理服务器" + Utils::MultiByteToWide(proxy.BasicProxy(), CP_UTF8) + L"拒绝了请求，状态码=407";
        ASSERT_NE(run.Find(1004), nullptr) << run.output;
        EXPECT_NE(run.Find(1004)->text.find(refusal), std::wstring::npos) << run.output;
        EXPECT_TRUE(Contains(run.output, "proxy for " + origin + ": " + proxy.BasicProxy() + " refused the request with 407"))
            << run.output;
        EXPECT_TRUE(AnyTextContains(collector.Uploads(), Utils::WideToMultiByte(refusal, CP_UTF8)))
            << "the usage report's reason names the proxy";
    }
    {
        ForgetInstall();
        const ScopedInternetSettings settings(InternetSettings{
            false, "", std::string(ProxyService::kBasicCredentials) + "@" + proxy.BasicProxy(), collectorHost});
        const ConsoleRun run = E2eTests::RunConsoleProgram(runner.Program(), Arguments(url, 0));
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_TRUE(Contains(proxy.BasicLog(), "GET " + origin + "/files/")) << proxy.BasicLog();
        EXPECT_FALSE(Contains(run.output, "secret")) << "no password in the printed lines";
    }
}

// HTTPS goes through a CONNECT tunnel and the server's certificate is still checked:
// accepted once it is trusted, refused while it is not.
TEST_F(ProxyConsole, HttpsThroughTheProxyKeepsTheCertificateCheck) {
    ProxyService& proxy = ProxyService::Get();
    DownloadService& service = DownloadService::Get();
    PublishPackage(UniqueName());
    const std::string tlsUrl = service.TlsUrl("/files/{md5}/" + UniqueName());
    const std::wstring url = Utils::MultiByteToWide(tlsUrl, CP_UTF8);
    const std::string tunnel = "CONNECT " + OriginOf(url).substr(std::string("https://").size());
    const ScopedInternetSettings settings(InternetSettings{false, "", proxy.OpenProxy(), ""});
    {
        const ConsoleRun refused = Install(url);
        EXPECT_EQ(refused.exitCode, 1u) << refused.output;
        EXPECT_EQ(refused.codes.empty() ? 0 : refused.codes.back().code, 1004) << refused.output;
        EXPECT_TRUE(Contains(proxy.OpenLog(), tunnel)) << proxy.OpenLog();
    }
    {
        ForgetInstall();
        proxy.Reset();
        const TestSupport::TrustedRoot trusted(service.TlsCertificatePem());
        ASSERT_TRUE(trusted.Added());
        const ConsoleRun accepted = Install(url);
        EXPECT_EQ(accepted.exitCode, 0u) << accepted.output;
        EXPECT_TRUE(Contains(proxy.OpenLog(), tunnel)) << proxy.OpenLog();
    }
}

}  // namespace
