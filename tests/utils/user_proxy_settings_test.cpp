// The user's proxy settings as WinHTTP reads them from the prefix's registry, and the
// answers of a real PAC script served over HTTP.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/internet_settings.h"
#include "tests/support/proxy_service.h"
#include "utils/proxy_choice.h"
#include "utils/winhttp_proxy.h"

namespace {

using TestSupport::InternetSettings;
using TestSupport::ProxyService;
using TestSupport::ScopedInternetSettings;

// Each row is written to the registry while its scope lives and is then read back. The manual
// servers, bypass list and PAC URL must come back exactly as written, and auto-detect is never set
// in these rows.
TEST(UserProxySettings, ReadAsTheUserSetThem) {
    const InternetSettings rows[] = {
        {false, "", "127.0.0.1:3128", "<local>;*.corp.example"},
        {false, "", "http=127.0.0.1:3128;https=127.0.0.1:3129", ""},
        {false, "http://127.0.0.1:9/proxy.pac", "", ""},
        {false, "", "", ""},
    };
    for (const InternetSettings& row : rows) {
        const ScopedInternetSettings scope(row);
        const Utils::UserProxySettings read = Utils::ReadUserProxySettings();
        EXPECT_EQ(read.manualServers, row.proxyServer);
        EXPECT_EQ(read.bypassList, row.bypassList) << row.proxyServer;
        EXPECT_EQ(read.pacUrl, row.pacUrl);
        EXPECT_FALSE(read.autoDetect);
    }
}

TEST(AutoProxy, PacScriptAnswersForTheUrl) {
    ProxyService& service = ProxyService::Get();
    Utils::UserProxySettings settings;
    // The service serves a script that answers with this text for every URL; AskAutoProxy fetches
    // the script and runs it for the URL below.
    settings.pacUrl = service.PacUrl("PROXY 127.0.0.1:3001; PROXY 127.0.0.1:3002; DIRECT");
    const auto answer = Utils::AskAutoProxy(settings, "http://downloads.example.com/software/467");
    ASSERT_TRUE(answer);
    const auto route = Utils::ParseProxyList(*answer);
    ASSERT_FALSE(route.empty()) << *answer;
    EXPECT_EQ(route[0].Name(), "127.0.0.1:3001");
    // Windows hands out the whole list, Wine only its first entry.
    if (route.size() > 1) {
        EXPECT_EQ(route[1].Name(), "127.0.0.1:3002");
    }
}

TEST(AutoProxy, PacScriptSaysDirect) {
    Utils::UserProxySettings settings;
    settings.pacUrl = ProxyService::Get().PacUrl("DIRECT");
    const auto answer = Utils::AskAutoProxy(settings, "http://downloads.example.com/software/467");
    ASSERT_TRUE(answer);
    // An answer that is only "DIRECT" parses to no candidates, which means a direct connection.
    EXPECT_TRUE(Utils::ParseProxyList(*answer).empty()) << *answer;
}

TEST(AutoProxy, ScriptThatCannotBeHadGivesNoAnswer) {
    Utils::UserProxySettings settings;
    // A script hosted at the dead address cannot be fetched, and that must give an absent answer,
    // not an empty one that would read as "direct".
    settings.pacUrl = "http://" + ProxyService::Get().DeadProxy() + "/proxy.pac";
    EXPECT_FALSE(Utils::AskAutoProxy(settings, "http://downloads.example.com/software/467"));
}

}  // namespace
