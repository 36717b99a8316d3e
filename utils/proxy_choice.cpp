/*
 * Turns the user's proxy settings and a URL into an ordered list of proxy candidates, with no
 * state kept between calls. ChooseProxyRoute sends any URL that ParseUrlOrigin cannot read, or
 * that is not HTTP(S), direct. Otherwise it asks the auto-proxy lookup and reads its answer with
 * ParseProxyList, or falls back to the manual setting through ManualProxyFor and BypassesProxy.
 * Split, Trim, Lower, WildcardMatch and ServerCandidate are the text helpers these share, and each
 * route ChooseProxyRoute returns ends with a direct candidate.
 */
#include "utils/proxy_choice.h"

#include <algorithm>
#include <string_view>

namespace Utils {

namespace {

// The scheme ServerCandidate adds when a server names none, and the one Name strips again for log
// lines.
constexpr std::string_view kHttpProxyScheme = "http://";

// Lowers only A to Z; every other byte, UTF-8 included, passes unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The non-empty pieces between any of the separators, trimmed.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // start may run one past the end, so the piece after the last separator is still read: "a;;b"
    // gives "a" and "b", and empty text gives nothing.
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        const std::string_view piece = Trim(text.substr(start, end - start));
        if (!piece.empty()) pieces.push_back(piece);
        start = end + 1;
    }
    return pieces;
}

// "*" stands for any run of characters; the text is compared as given (both lower case).
bool WildcardMatch(std::string_view pattern, std::string_view text) {
    // starAt is the last '*' seen and resumeAt the text position it has swallowed up to; on a
    // mismatch after a star, the star takes one more character and matching resumes there.
    size_t p = 0, t = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The port for a URL that names none; 0 for any scheme other than http and https.
unsigned DefaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

// "user:password@host:port", with or without a scheme, as libcurl's proxy text; the
// credentials go apart so they never show up in a log line.
ProxyCandidate ServerCandidate(std::string_view server, std::string_view defaultScheme) {
    ProxyCandidate candidate;
    std::string scheme(defaultScheme);
    const size_t schemeEnd = server.find("://");
    if (schemeEnd != std::string_view::npos) {
        scheme = Lower(server.substr(0, schemeEnd + 3));
        server.remove_prefix(schemeEnd + 3);
    }
    // A path after the host is dropped, and the last '@' separates credentials from the host, so a
    // password containing '@' stays whole.
    server = server.substr(0, server.find('/'));
    const size_t at = server.rfind('@');
    if (at != std::string_view::npos) {
        candidate.credentials = std::string(server.substr(0, at));
        server.remove_prefix(at + 1);
    }
    candidate.proxy = scheme + std::string(server);
    return candidate;
}

ProxyCandidate Direct() { return {}; }

}  // namespace

std::string ProxyCandidate::Name() const {
    if (IsDirect()) return "direct";
    return proxy.rfind(kHttpProxyScheme, 0) == 0 ? proxy.substr(kHttpProxyScheme.size()) : proxy;
}

std::optional<UrlOrigin> ParseUrlOrigin(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
    UrlOrigin origin;
    origin.scheme = Lower(std::string_view(url).substr(0, schemeEnd));
    std::string_view authority = std::string_view(url).substr(schemeEnd + 3);
    // The authority ends at the first '/', '?' or '#'; user information up to the last '@' is
    // dropped.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view portText;
    // A bracketed IPv6 literal keeps its colons inside the brackets; a port counts only when ':'
    // directly follows ']'.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        origin.host = Lower(authority.substr(1, close - 1));
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else {
        const size_t colon = authority.find(':');
        origin.host = Lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (origin.host.empty()) return std::nullopt;
    origin.port = DefaultPort(origin.scheme);
    if (!portText.empty()) {
        unsigned port = 0;
        // Checking before each digit keeps the value below 65535*10+9, so it cannot wrap: "70000"
        // is refused after the loop, "008080" reads as 8080, and port 0 is refused.
        for (char c : portText) {
            if (c < '0' || c > '9' || port > 65535) return std::nullopt;
            port = port * 10 + static_cast<unsigned>(c - '0');
        }
        if (port == 0 || port > 65535) return std::nullopt;
        origin.port = port;
    }
    return origin;
}

std::optional<ProxyCandidate> ManualProxyFor(const std::string& servers, const std::string& scheme) {
    const std::vector<std::string_view> entries = Split(servers, "; \t\r\n");
    if (entries.empty()) return std::nullopt;
    // The setting counts as split by scheme when any entry has '=' before any "://": "http=a:1"
    // does, a plain "a:1" or a URL with '=' only in its query does not.
    const bool byScheme = std::any_of(entries.begin(), entries.end(), [](std::string_view entry) {
        const size_t equals = entry.find('=');
        return equals != std::string_view::npos && equals < entry.find("://");
    });
    if (!byScheme) return ServerCandidate(entries.front(), kHttpProxyScheme);

    std::optional<ProxyCandidate> socks;
    for (std::string_view entry : entries) {
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = Lower(Trim(entry.substr(0, equals)));
        const std::string_view server = Trim(entry.substr(equals + 1));
        if (server.empty()) continue;
        // An entry for the URL's own scheme wins at once; a socks entry only serves as the
        // fallback, the last one seen.
        if (key == scheme) return ServerCandidate(server, kHttpProxyScheme);
        // The system speaks SOCKS version 4 to a "socks=" server.
        if (key == "socks") socks = ServerCandidate(server, "socks4://");
    }
    // nullopt when neither the scheme nor socks has an entry; ChooseProxyRoute then leaves only
    // direct.
    return socks;
}

bool BypassesProxy(const std::string& bypassList, const UrlOrigin& origin) {
    const std::string hostPort = origin.host + ":" + std::to_string(origin.port);
    const std::string schemeHost = origin.scheme + "://" + origin.host;
    for (std::string_view entry : Split(bypassList, ";, \t\r\n")) {
        const std::string pattern = Lower(entry);
        // Matches names without a dot or colon, such as "intranet"; IPv4 addresses and IPv6
        // literals never match.
        if (pattern == "<local>") {
            if (origin.host.find_first_of(".:") == std::string::npos) return true;
            continue;
        }
        if (WildcardMatch(pattern, origin.host) || WildcardMatch(pattern, hostPort) ||
            WildcardMatch(pattern, schemeHost) || WildcardMatch(pattern, schemeHost + ":" + std::to_string(origin.port))) {
            return true;
        }
    }
    return false;
}

std::vector<ProxyCandidate> ParseProxyList(const std::string& list) {
    std::vector<ProxyCandidate> candidates;
    // Each entry is either a bare "host:port", taken as an HTTP proxy, or a keyword and a server
    // separated by a blank or tab.
    for (std::string_view entry : Split(list, ";")) {
        const size_t gap = entry.find_first_of(" \t");
        if (gap == std::string_view::npos) {
            if (Lower(entry) == "direct") break;
            candidates.push_back(ServerCandidate(entry, kHttpProxyScheme));
            continue;
        }
        const std::string keyword = Lower(entry.substr(0, gap));
        const std::string_view server = Trim(entry.substr(gap));
        if (keyword == "proxy" || keyword == "http") {
            candidates.push_back(ServerCandidate(server, kHttpProxyScheme));
        } else if (keyword == "https") {
            candidates.push_back(ServerCandidate(server, "https://"));
        } else if (keyword == "socks" || keyword == "socks4") {
            candidates.push_back(ServerCandidate(server, "socks4://"));
        } else if (keyword == "socks5") {
            candidates.push_back(ServerCandidate(server, "socks5://"));
        }
    }
    return candidates;
}

ProxyRoute ChooseProxyRoute(const UserProxySettings& settings, const std::string& url,
                            const AutoProxyLookup& autoProxy) {
    ProxyRoute route;
    const std::optional<UrlOrigin> origin = ParseUrlOrigin(url);
    // A URL that fails to parse or is not HTTP(S) goes direct without asking the auto-proxy.
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) {
        route.candidates = {Direct()};
        route.source = "not an HTTP URL";
        return route;
    }
    std::string autoProxyFailed;
    // The auto-proxy is asked only when auto-detect or a PAC script is set and a lookup was
    // supplied.
    if ((settings.autoDetect || !settings.pacUrl.empty()) && autoProxy) {
        const std::string source = settings.pacUrl.empty() ? "auto-detected script" : "PAC " + settings.pacUrl;
        if (const std::optional<std::string> answer = autoProxy(url)) {
            // An answer of just "DIRECT", or one naming no known proxy, leaves a route of direct
            // alone.
            route.candidates = ParseProxyList(*answer);
            route.candidates.push_back(Direct());
            route.source = source;
            return route;
        }
        // As the system does: a script that cannot be had leaves the manual setting.
        autoProxyFailed = source + " gave no answer; ";
    }
    // A failed auto-proxy reason stays in front of the source, as in "auto-detected script gave no
    // answer; manual proxy"; a scheme without an entry and a bypassed host both leave only direct.
    if (!settings.manualServers.empty()) {
        const std::optional<ProxyCandidate> manual = ManualProxyFor(settings.manualServers, origin->scheme);
        if (!manual) {
            route.source = autoProxyFailed + "manual proxy has none for " + origin->scheme;
        } else if (BypassesProxy(settings.bypassList, *origin)) {
            route.source = autoProxyFailed + "bypass list";
        } else {
            route.candidates.push_back(*manual);
            route.source = autoProxyFailed + "manual proxy";
        }
    } else {
        route.source = autoProxyFailed + "no proxy set";
    }
    route.candidates.push_back(Direct());
    return route;
}

}  // namespace Utils
