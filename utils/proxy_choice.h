#pragma once
// Which proxy Windows would use for a URL, worked out from the user's internet settings
// the way the system does it: auto-detect or a PAC script first, then the manual server
// with its bypass list, else direct. Behind an office proxy nothing else reaches the
// download service. Whatever the settings say, the route ends with a direct connection,
// so a proxy that is down does not stop a download a direct connection could make.
// No Windows call here: the settings and the auto-proxy answer come from outside.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

// What the user set under Internet Options, LAN settings (UTF-8).
struct UserProxySettings {
    bool autoDetect = false;
    std::string pacUrl;         // "" when no script is set
    std::string manualServers;  // "host:port", or per scheme "http=host:port;https=host:port"
    std::string bypassList;     // "<local>;*.example.com;10.*"
};

struct UrlOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case, without IPv6 brackets
    unsigned port = 0;   // the scheme's default when the URL names none
};
// Nothing for a URL without "scheme://host".
std::optional<UrlOrigin> ParseUrlOrigin(const std::string& url);

struct ProxyCandidate {
    std::string proxy;        // libcurl's proxy text, "http://host:port"; "" = direct
    std::string credentials;  // "user:password" written into the setting by the user, else ""

    bool IsDirect() const { return proxy.empty(); }
    // "host:port" (credentials left out), or "direct".
    std::string Name() const;
    bool operator==(const ProxyCandidate&) const = default;
};

struct ProxyRoute {
    std::vector<ProxyCandidate> candidates;  // tried in order; the last is always direct
    std::string source;                      // why, for the logs: "manual proxy", "bypass list", ...
};

// The system's auto-proxy answer for a URL (WPAD or the PAC script): its proxy list,
// "DIRECT" included, or nothing when it could not answer.
using AutoProxyLookup = std::function<std::optional<std::string>(const std::string& url)>;

ProxyRoute ChooseProxyRoute(const UserProxySettings& settings, const std::string& url,
                            const AutoProxyLookup& autoProxy);

// The manual setting's server for a scheme: the entry "scheme=..." when the setting is
// split by scheme (a missing scheme goes direct, except through a "socks=" entry), else
// the one server for all.
std::optional<ProxyCandidate> ManualProxyFor(const std::string& servers, const std::string& scheme);

// The bypass list's rule: "<local>" takes every host name without a dot; other entries
// are patterns with "*" matched against the host, "host:port" or "scheme://host".
bool BypassesProxy(const std::string& bypassList, const UrlOrigin& origin);

// A proxy list as the auto-proxy gives it ("PROXY a:1; PROXY b:2; DIRECT", or "a:1;b:2"),
// in order, up to the first "DIRECT"; "SOCKS"/"SOCKS5" entries become SOCKS proxies and
// keywords nothing here knows are left out.
std::vector<ProxyCandidate> ParseProxyList(const std::string& list);

}  // namespace Utils
