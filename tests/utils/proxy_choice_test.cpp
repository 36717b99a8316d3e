// Which proxy a request takes, from the user's settings as Windows keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/proxy_choice.h"
#include "utils/proxy_refusal_text.h"

namespace {

using Utils::ProxyCandidate;

// The route as "name name ..." ("direct" for a direct connection).
std::string Names(const std::vector<ProxyCandidate>& candidates) {
    // Joins each candidate's Name() with single spaces. An empty list gives "", and a proxy
    // followed by the direct way out gives "proxy.corp:3128 direct".
    std::string names;
    for (const ProxyCandidate& candidate : candidates) names += (names.empty() ? "" : " ") + candidate.Name();
    return names;
}

// One manual-proxy case: the servers text as the user typed it, the scheme of the request, and the
// proxy text ManualProxyFor should produce.
struct ManualRow {
    const char* servers;
    const char* scheme;
    const char* proxy;  // libcurl's text, "" for none
};

TEST(ManualProxy, ServerForTheScheme) {
    const ManualRow rows[] = {
        {"proxy.corp:8080", "http", "http://proxy.corp:8080"},
        {"proxy.corp:8080", "https", "http://proxy.corp:8080"},
        {"  proxy.corp:8080 ", "https", "http://proxy.corp:8080"},
        {"http://proxy.corp:8080/", "https", "http://proxy.corp:8080"},
        {"http=web.corp:80;https=tls.corp:443", "http", "http://web.corp:80"},
        {"http=web.corp:80;https=tls.corp:443", "https", "http://tls.corp:443"},
        {"HTTPS=tls.corp:443", "https", "http://tls.corp:443"},
        // Split by scheme and none for this one: the system goes direct...
        {"http=web.corp:80;ftp=files.corp:21", "https", ""},
        // ...unless a SOCKS server takes what has no entry of its own.
        {"http=web.corp:80;socks=socks.corp:1080", "https", "socks4://socks.corp:1080"},
        {"http=web.corp:80;socks=socks.corp:1080", "http", "http://web.corp:80"},
        {"", "http", ""},
        {"https=;http=web.corp:80", "https", ""},
    };
    // An absent result is compared as "", so a row expecting "" checks that no proxy was given at
    // all. Examples are an empty servers text, or an "https=" entry with nothing after it.
    for (const ManualRow& row : rows) {
        const auto proxy = Utils::ManualProxyFor(row.servers, row.scheme);
        EXPECT_EQ(proxy ? proxy->proxy : "", row.proxy) << row.servers << " for " << row.scheme;
    }
}

TEST(ManualProxy, CredentialsStayOutOfTheNameAndTheProxyText) {
    // The password itself holds an "@", and the expected values show the split falling at the last
    // "@": the credentials keep "alice:s3cr@t", and only the host and port go into the proxy text
    // and the name.
    const auto proxy = Utils::ManualProxyFor("alice:s3cr@t@proxy.corp:3128", "http");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->proxy, "http://proxy.corp:3128");
    EXPECT_EQ(proxy->credentials, "alice:s3cr@t");
    EXPECT_EQ(proxy->Name(), "proxy.corp:3128");
    // A plain host:port gives a proxy for http, so the result is dereferenced directly; its
    // credentials are an empty string.
    EXPECT_EQ(Utils::ManualProxyFor("proxy.corp:3128", "http")->credentials, "");
}

// One bypass case: the semicolon-separated bypass list, the URL whose origin is matched, and
// whether the request should skip the proxy.
struct BypassRow {
    const char* list;
    const char* url;
    bool bypassed;
};

TEST(BypassList, EntriesAsTheSystemReadsThem) {
    const BypassRow rows[] = {
        {"<local>", "http://intranet/file", true},
        {"<local>", "http://downloads.example.com/file", false},
        {"<local>", "http://127.0.0.1:8080/file", false},
        {"<LOCAL>", "http://intranet/file", true},
        {"*.example.com", "http://downloads.example.com/file", true},
        {"*.example.com", "http://example.com/file", false},
        {"*.EXAMPLE.com", "http://Downloads.Example.COM/file", true},
        {"127.0.0.*", "http://127.0.0.1:8080/file", true},
        {"10.*;192.168.*", "http://192.168.1.5/file", true},
        {"10.*;192.168.*", "http://172.16.0.1/file", false},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/file", true},
        {"127.0.0.1:8080", "http://127.0.0.1:9090/file", false},
        {"https://secure.example.com", "https://secure.example.com/file", true},
        {"https://secure.example.com", "http://secure.example.com/file", false},
        {"example.com", "http://example.com.evil.net/file", false},
        {"", "http://intranet/file", false},
        {" ; <local> ; ", "http://intranet/file", true},
    };
    for (const BypassRow& row : rows) {
        const auto origin = Utils::ParseUrlOrigin(row.url);
        // This is an ASSERT, not an EXPECT, because the origin is dereferenced on the next line.
        ASSERT_TRUE(origin) << row.url;
        EXPECT_EQ(Utils::BypassesProxy(row.list, *origin), row.bypassed) << row.list << " / " << row.url;
    }
}

TEST(UrlOrigin, SchemeHostAndPort) {
    struct Row {
        const char* url;
        const char* scheme;
        const char* host;
        unsigned port;
    };
    // The scheme and host are lower-cased, and a missing port comes from the scheme (80 for http,
    // 443 for https). User info is dropped and IPv6 brackets are removed. A ":" in a query that
    // follows the host directly is not read as a port.
    const Row rows[] = {
        {"http://Example.COM/a/b", "http", "example.com", 80},
        {"HTTPS://example.com", "https", "example.com", 443},
        {"http://user:pw@example.com:8080/x?y", "http", "example.com", 8080},
        {"http://[::1]:8443/x", "http", "::1", 8443},
        {"http://example.com?q=a:b", "http", "example.com", 80},
    };
    for (const Row& row : rows) {
        const auto origin = Utils::ParseUrlOrigin(row.url);
        ASSERT_TRUE(origin) << row.url;
        EXPECT_EQ(origin->scheme, row.scheme) << row.url;
        EXPECT_EQ(origin->host, row.host) << row.url;
        EXPECT_EQ(origin->port, row.port) << row.url;
    }
    // Rejected URLs: no scheme, an empty host, a port above 65535, a port with a non-digit, and an
    // empty scheme.
    for (const char* bad : {"example.com/file", "http://", "http://host:99999/", "http://host:8x/", "://host/"}) {
        EXPECT_FALSE(Utils::ParseUrlOrigin(bad)) << bad;
    }
}

TEST(ProxyList, AutoProxyAnswersInOrder) {
    struct Row {
        const char* list;
        const char* names;
    };
    // "PROXY" and a bare host:port become http proxies named by host:port. "SOCKS" means socks4,
    // while "SOCKS5" and "HTTPS" keep their scheme in the name. Unknown kinds such as "QUIC" are
    // skipped. "DIRECT" ends the list and adds no candidate of its own.
    const Row rows[] = {
        {"PROXY a.corp:8080; PROXY b.corp:8080; DIRECT", "a.corp:8080 b.corp:8080"},
        {"a.corp:8080;b.corp:8080", "a.corp:8080 b.corp:8080"},
        {"DIRECT", ""},
        // Nothing after a direct connection is ever tried.
        {"PROXY a.corp:8080; DIRECT; PROXY b.corp:8080", "a.corp:8080"},
        {"SOCKS s.corp:1080", "socks4://s.corp:1080"},
        {"SOCKS5 s.corp:1080; HTTPS t.corp:443", "socks5://s.corp:1080 https://t.corp:443"},
        {"QUIC q.corp:443; PROXY a.corp:80", "a.corp:80"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(Names(Utils::ParseProxyList(row.list)), row.names) << row.list;
}

// What the system's auto-proxy would answer, and how often it was asked.
struct AutoProxyAnswer {
    // The canned reply; std::nullopt plays an auto-proxy that could give no answer.
    std::optional<std::string> answer;
    // Points at a counter owned by the test, so every call counts even when it is made through a
    // copy of this functor.
    int* asked;
    std::optional<std::string> operator()(const std::string&) const {
        ++*asked;
        return answer;
    }
};

// One route case: a test name, the user's settings, the canned auto-proxy reply, the URL, the
// expected route names, the expected source text and the expected number of auto-proxy calls.
struct RouteRow {
    const char* name;
    Utils::UserProxySettings settings;
    std::optional<std::string> autoProxyAnswer;
    const char* url;
    const char* route;
    const char* source;
    int autoProxyAsked;
};

// Lets gtest print a row by its name alone, so failure messages show no raw bytes.
void PrintTo(const RouteRow& row, std::ostream* out) { *out << row.name; }

class ProxyRouteChoice : public testing::TestWithParam<RouteRow> {};

TEST_P(ProxyRouteChoice, FromTheUsersSettings) {
    const RouteRow& row = GetParam();
    int asked = 0;
    // The only way to reach the auto-proxy is through the functor, so choosing a route here
    // touches no network.
    const Utils::ProxyRoute route = Utils::ChooseProxyRoute(row.settings, row.url, AutoProxyAnswer{row.autoProxyAnswer, &asked});
    EXPECT_EQ(Names(route.candidates), row.route);
    EXPECT_EQ(route.source, row.source);
    EXPECT_EQ(asked, row.autoProxyAsked);
    // This is an ASSERT because back() on an empty vector would be undefined.
    ASSERT_FALSE(route.candidates.empty());
    EXPECT_TRUE(route.candidates.back().IsDirect()) << "a direct connection is always the last way out";
}

// Settings are written as {auto-detect, PAC URL, manual servers, bypass list}. A PAC answer, even
// "DIRECT", overrides the manual server. The manual server is used only when the script gives no
// answer. A non-HTTP URL, or settings without a script, leave the auto-proxy unasked.
const RouteRow kRouteRows[] = {
    {"NothingSet", {}, std::nullopt, "http://d.example.com/p", "direct", "no proxy set", 0},
    {"Manual", {false, "", "proxy.corp:3128", ""}, std::nullopt, "http://d.example.com/p", "proxy.corp:3128 direct",
     "manual proxy", 0},
    {"ManualBypassed", {false, "", "proxy.corp:3128", "*.example.com"}, std::nullopt, "https://d.example.com/p",
     "direct", "bypass list", 0},
    {"ManualWithoutThisScheme", {false, "", "http=proxy.corp:3128", ""}, std::nullopt, "https://d.example.com/p",
     "direct", "manual proxy has none for https", 0},
    {"PacList", {false, "http://wpad.corp/proxy.pac", "", ""}, "PROXY a.corp:80; PROXY b.corp:80; DIRECT",
     "http://d.example.com/p", "a.corp:80 b.corp:80 direct", "PAC http://wpad.corp/proxy.pac", 1},
    {"PacSaysDirect", {false, "http://wpad.corp/proxy.pac", "proxy.corp:3128", ""}, "DIRECT",
     "http://d.example.com/p", "direct", "PAC http://wpad.corp/proxy.pac", 1},
    // The script wins over the manual server, as in the system's order.
    {"PacBeforeManual", {false, "http://wpad.corp/proxy.pac", "proxy.corp:3128", ""}, "PROXY a.corp:80",
     "http://d.example.com/p", "a.corp:80 direct", "PAC http://wpad.corp/proxy.pac", 1},
    {"PacUnavailableLeavesManual", {false, "http://wpad.corp/proxy.pac", "proxy.corp:3128", ""}, std::nullopt,
     "http://d.example.com/p", "proxy.corp:3128 direct",
     "PAC http://wpad.corp/proxy.pac gave no answer; manual proxy", 1},
    {"AutoDetect", {true, "", "", ""}, "PROXY found.corp:8080", "http://d.example.com/p", "found.corp:8080 direct",
     "auto-detected script", 1},
    {"AutoDetectFindsNothing", {true, "", "", ""}, std::nullopt, "http://d.example.com/p", "direct",
     "auto-detected script gave no answer; no proxy set", 1},
    {"NotHttp", {false, "", "proxy.corp:3128", ""}, std::nullopt, "file:///C:/pkg.exe", "direct", "not an HTTP URL", 0},
};

// Names each instance after its row, as in
// "Settings/ProxyRouteChoice.FromTheUsersSettings/PacBeforeManual".
INSTANTIATE_TEST_SUITE_P(Settings, ProxyRouteChoice, testing::ValuesIn(kRouteRows),
                         [](const testing::TestParamInfo<RouteRow>& info) { return std::string(info.param.name); });

// The refusal sentence is written in one place and read back by the window: every
// sentence written reads back whole, and nothing else reads as one.
TEST(ProxyRefusalText, WrittenSentencesReadBackAndOthersDoNot) {
    // The proxy names cover an IPv4 address with a port, a bracketed IPv6 address and a host name
    // outside ASCII, each with a different status. Each one must come back unchanged after
    // Describe and then Read.
    for (const Utils::ProxyRefusal& refusal : {Utils::ProxyRefusal{L"127.0.0.1:3128", 407},
                                              Utils::ProxyRefusal{L"[::1]:8080", 502},
                                              Utils::ProxyRefusal{L"代理.example.com:80", 403}}) {
        EXPECT_EQ(Utils::ReadProxyRefusal(Utils::DescribeProxyRefusal(refusal)), refusal)
            << Utils::DescribeProxyRefusal(refusal);
    }
    // These must all be refused: an empty text, a sentence with no proxy name or no status, a
    // status that is empty, not numeric or four digits long, and a sentence with text in front of
    // it. Only a whole sentence of the written form reads as a refusal.
    for (const wchar_t* other : {L"", L"代理服务器拒绝了请求", L"代理服务器拒绝了请求，状态码=407",
                                 L"代理服务器a:1拒绝了请求，状态码=", L"代理服务器a:1拒绝了请求，状态码=40x",
                                 L"代理服务器a:1拒绝了请求，状态码=4070", L"LibCurl；代理服务器a:1拒绝了请求，状态码=407"}) {
        EXPECT_EQ(Utils::ReadProxyRefusal(other), std::nullopt) << other;
    }
}

}  // namespace
