// Requests along a route of several proxies, against real tinyproxy instances: a proxy
// that is down is passed over (and stays passed over for the host), one that refuses is
// not, and its refusal is named.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>
#include <vector>

#include "tests/support/proxy_service.h"
#include "utils/system_proxy.h"

namespace {

using TestSupport::ProxyService;

// The kinds of candidate a route is built from. Dead, Open and Basic map to proxy addresses that
// the shared service hands out; Direct maps to an empty candidate.
enum class Proxy { Dead, Open, Basic, BasicWithCredentials, Direct };

Utils::ProxyCandidate CandidateFor(Proxy proxy) {
    const ProxyService& service = ProxyService::Get();
    switch (proxy) {
    case Proxy::Dead:
        return {"http://" + service.DeadProxy(), ""};
    case Proxy::Open:
        return {"http://" + service.OpenProxy(), ""};
    case Proxy::Basic:
        return {"http://" + service.BasicProxy(), ""};
    case Proxy::BasicWithCredentials:
        return {"http://" + service.BasicProxy(), ProxyService::kBasicCredentials};
    case Proxy::Direct:
        break;
    }
    // Direct leaves the switch and gets a default-constructed candidate, with no proxy text and no
    // credentials.
    return {};
}

// One walk case: the candidates in order, the scheme of the page, the expected final status, the
// index where the host's route stays live afterwards, and whether a refusal sentence is expected.
struct WalkRow {
    const char* name;
    std::vector<Proxy> route;
    const char* scheme;
    long status;        // of the answer the request ended with
    size_t live;        // where the host's next request starts
    bool refused;       // by the Basic proxy, with 407
};

void PrintTo(const WalkRow& row, std::ostream* out) { *out << row.name; }

// Drops the page body. Returning size * count tells libcurl that every byte was taken; any other
// value would end the transfer with a write error.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

class ProxyRouteWalk : public testing::TestWithParam<WalkRow> {};

TEST_P(ProxyRouteWalk, ReachesThePageOrNamesTheRefusal) {
    const WalkRow& row = GetParam();
    ProxyService& service = ProxyService::Get();
    service.Reset();
    Utils::HostProxyRoute host;
    host.origin = "test";
    for (Proxy proxy : row.route) host.route.candidates.push_back(CandidateFor(proxy));

    const std::string url = service.PageUrl(row.scheme);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    std::wstring refusal;
    const CURLcode result = Utils::PerformAlongRoute(curl, host, &refusal);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    curl_easy_cleanup(curl);

    // A refused https tunnel reports its status through the CONNECT code, while a plain request
    // reports through the response code. Taking the larger of the two gives one number to compare
    // in both cases.
    EXPECT_EQ(std::max(status, connectStatus), row.status) << curl_easy_strerror(result);
    EXPECT_EQ(host.live, row.live);
    const std::string basicProxy = service.BasicProxy();
    const std::wstring basic(basicProxy.begin(), basicProxy.end());
    EXPECT_EQ(refusal, row.refused ? L"代理服务器" + basic + L"拒绝了请求，状态码=407" : L"");
    // The live index names the candidate that carried the request. Only that proxy's log may show
    // a GET for http or a CONNECT for https, and a Direct row expects neither log to show one.
    const Proxy used = row.route[row.live];
    const std::string request = (std::string(row.scheme) == "https" ? "CONNECT " : "GET ");
    EXPECT_EQ(service.OpenLog().find(request) != std::string::npos, used == Proxy::Open) << service.OpenLog();
    EXPECT_EQ(service.BasicLog().find(request) != std::string::npos,
              used == Proxy::Basic || used == Proxy::BasicWithCredentials)
        << service.BasicLog();
}

// Each Dead candidate moves live one step further on, so two dead proxies leave it at 2, the
// Direct candidate. A 407 leaves live at the refusing proxy.
const WalkRow kWalkRows[] = {
    {"FirstProxyAnswers", {Proxy::Open, Proxy::Direct}, "http", 200, 0, false},
    {"DownProxyPassedForTheNext", {Proxy::Dead, Proxy::Open, Proxy::Direct}, "http", 200, 1, false},
    {"AllDownThenDirect", {Proxy::Dead, Proxy::Dead, Proxy::Direct}, "http", 200, 2, false},
    // Refusing is an answer: the proxy stays, the next request would ask it again.
    {"RefusalWithoutCredentials", {Proxy::Basic, Proxy::Direct}, "http", 407, 0, true},
    {"RefusedTunnel", {Proxy::Basic, Proxy::Direct}, "https", 407, 0, true},
    {"CredentialsTheUserGave", {Proxy::BasicWithCredentials, Proxy::Direct}, "http", 200, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Routes, ProxyRouteWalk, testing::ValuesIn(kWalkRows),
                         [](const testing::TestParamInfo<WalkRow>& info) { return std::string(info.param.name); });

}  // namespace
