#include "utils/system_proxy.h"

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "utils/code_page.h"
#include "utils/debug_log.h"
#include "utils/proxy_choice.h"
#include "utils/proxy_refusal_text.h"
#include "utils/winhttp_proxy.h"

namespace Utils {

namespace {

constexpr wchar_t kLogFunction[] = L"Utils::PerformThroughSystemProxy";

std::atomic<ProxyDecisionListener> decisionListener{nullptr};

void Announce(const std::string& utf8Line) {
    const std::wstring line = MultiByteToWide(utf8Line, kUtf8CodePage);
    UTILS_LOG(kLogFunction, __LINE__, L"%s\r\n", line.c_str());
    if (const ProxyDecisionListener listener = decisionListener.load()) listener(line);
}

// A host's route, worked out by the first of its requests.
struct RouteEntry {
    std::once_flag resolved;
    HostProxyRoute host;
};

std::string Describe(const HostProxyRoute& host) {
    std::string line = "proxy for " + host.origin + ": ";
    for (size_t i = 0; i < host.route.candidates.size(); ++i) {
        line += (i ? ", then " : "") + host.route.candidates[i].Name();
    }
    return line + " (" + host.route.source + ")";
}

class RouteTable {
public:
    // Null for a URL that is not HTTP(S): those never see a proxy.
    std::shared_ptr<RouteEntry> For(const std::string& url) {
        const std::optional<UrlOrigin> origin = ParseUrlOrigin(url);
        if (!origin || (origin->scheme != "http" && origin->scheme != "https")) return nullptr;
        const std::string key = origin->scheme + "://" + origin->host + ":" + std::to_string(origin->port);
        std::shared_ptr<RouteEntry> entry;
        {
            const std::lock_guard guard(lock_);
            std::shared_ptr<RouteEntry>& slot = routes_[key];
            if (!slot) {
                slot = std::make_shared<RouteEntry>();
                slot->host.origin = key;
            }
            entry = slot;
        }
        // Other hosts go on meanwhile; requests to this one wait for its answer.
        std::call_once(entry->resolved, [&] {
            std::call_once(settingsRead_, [this] { settings_ = ReadUserProxySettings(); });
            entry->host.route = ChooseProxyRoute(settings_, url, [this](const std::string& asked) {
                return AskAutoProxy(settings_, asked);
            });
            Announce(Describe(entry->host));
        });
        return entry;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<RouteEntry>> routes_;
    std::once_flag settingsRead_;
    UserProxySettings settings_;
};

RouteTable& Routes() {
    static RouteTable table;
    return table;
}

CURLcode UseCandidate(CURL* handle, const ProxyCandidate& candidate) {
    // An empty text keeps libcurl from the proxy variables of the environment as well.
    if (candidate.IsDirect()) return curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // The user's own logon first (an empty name means the current user to SSPI); Basic
    // would send a password in the clear, so only one the user gave for this proxy.
    const unsigned long methods =
        CURLAUTH_NEGOTIATE | CURLAUTH_NTLM | (candidate.credentials.empty() ? 0 : CURLAUTH_BASIC);
    const std::string logon = candidate.credentials.empty() ? ":" : candidate.credentials;
    const int options = curl_easy_setopt(handle, CURLOPT_PROXY, candidate.proxy.c_str()) |
                        curl_easy_setopt(handle, CURLOPT_PROXYAUTH, methods) |
                        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, logon.c_str());
    return static_cast<CURLcode>(options);
}

// The proxy never took the connection: no TCP connection, no answer to CONNECT or to
// the request. A proxy that answered and a stalled transfer are no reason to leave it.
bool ProxyUnreachable(CURL* handle, CURLcode result) {
    if (result == CURLE_COULDNT_RESOLVE_PROXY) return true;
    if (result != CURLE_COULDNT_CONNECT && result != CURLE_OPERATION_TIMEDOUT) return false;
    curl_off_t connectMicroseconds = 0;
    long connectStatus = 0;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectMicroseconds);
    curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return connectMicroseconds == 0 && connectStatus == 0 && status == 0;
}

// The status with which the proxy itself turned the request down, or 0.
long ProxyRefusalStatus(CURL* handle) {
    long connectStatus = 0;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (connectStatus >= 300) return connectStatus;
    return status == 407 ? status : 0;
}

}  // namespace

void SetProxyDecisionListener(ProxyDecisionListener listener) { decisionListener.store(listener); }

CURLcode PerformThroughSystemProxy(CURL* handle, const std::string& url, std::wstring* refusal) {
    if (refusal) refusal->clear();
    const std::shared_ptr<RouteEntry> entry = Routes().For(url);
    if (!entry) {
        const CURLcode options = UseCandidate(handle, ProxyCandidate{});
        return options != CURLE_OK ? options : curl_easy_perform(handle);
    }
    return PerformAlongRoute(handle, entry->host, refusal);
}

CURLcode PerformAlongRoute(CURL* handle, HostProxyRoute& host, std::wstring* refusal) {
    if (refusal) refusal->clear();
    for (;;) {
        size_t index = 0;
        ProxyCandidate candidate;
        {
            const std::lock_guard guard(host.lock);
            index = host.live;
            candidate = host.route.candidates[index];
        }
        const CURLcode options = UseCandidate(handle, candidate);
        if (options != CURLE_OK) return options;
        const CURLcode result = curl_easy_perform(handle);
        if (candidate.IsDirect()) return result;

        if (ProxyUnreachable(handle, result)) {
            std::string next;
            {
                const std::lock_guard guard(host.lock);
                // Another request of this host may have moved on already.
                if (host.live == index) {
                    host.live = index + 1;
                    next = host.route.candidates[host.live].Name();
                }
            }
            if (!next.empty()) {
                Announce("proxy for " + host.origin + ": " + candidate.Name() + " cannot be reached (" +
                         curl_easy_strerror(result) + "), now " + next);
            }
            continue;
        }
        if (const long status = ProxyRefusalStatus(handle)) {
            Announce("proxy for " + host.origin + ": " + candidate.Name() + " refused the request with " +
                     std::to_string(status));
            if (refusal) {
                *refusal = DescribeProxyRefusal({MultiByteToWide(candidate.Name(), kUtf8CodePage), status});
            }
        }
        return result;
    }
}

}  // namespace Utils
