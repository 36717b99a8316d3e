#include "utils/winhttp_proxy.h"

#include <windows.h>
#include <winhttp.h>

#include "utils/code_page.h"
#include "utils/unique_handle.h"

namespace Utils {

namespace {

struct InternetHandleTraits {
    static HINTERNET Invalid() noexcept { return nullptr; }
    static void Close(HINTERNET handle) noexcept { ::WinHttpCloseHandle(handle); }
};
using InternetHandle = UniqueHandle<InternetHandleTraits>;

// WinHTTP hands out its strings from GlobalAlloc; this takes one over, frees it and
// returns it as UTF-8.
std::string TakeString(LPWSTR text) {
    if (!text) return {};
    std::string utf8 = WideToMultiByte(text, kUtf8CodePage);
    ::GlobalFree(text);
    return utf8;
}

// A WPAD search or a script server that does not answer must not hold the download for
// minutes; the system's own limits are longer.
constexpr int kAutoProxyStepTimeoutMs = 10000;

}  // namespace

UserProxySettings ReadUserProxySettings() {
    UserProxySettings settings;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return settings;
    settings.autoDetect = config.fAutoDetect != FALSE;
    settings.pacUrl = TakeString(config.lpszAutoConfigUrl);
    settings.manualServers = TakeString(config.lpszProxy);
    settings.bypassList = TakeString(config.lpszProxyBypass);
    return settings;
}

std::optional<std::string> AskAutoProxy(const UserProxySettings& settings, const std::string& url) {
    const InternetHandle session(::WinHttpOpen(L"Vantorel", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return std::nullopt;
    ::WinHttpSetTimeouts(session.Get(), kAutoProxyStepTimeoutMs, kAutoProxyStepTimeoutMs, kAutoProxyStepTimeoutMs,
                         kAutoProxyStepTimeoutMs);

    const std::wstring pacUrl = MultiByteToWide(settings.pacUrl, kUtf8CodePage);
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.autoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!pacUrl.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = pacUrl.c_str();
    }
    if (options.dwFlags == 0) return std::nullopt;

    const std::wstring wideUrl = MultiByteToWide(url, kUtf8CodePage);
    WINHTTP_PROXY_INFO info{};
    // A script server that asks who we are gets the user's own logon, but only when it asks.
    options.fAutoLogonIfChallenged = FALSE;
    BOOL answered = ::WinHttpGetProxyForUrl(session.Get(), wideUrl.c_str(), &options, &info);
    if (!answered && ::GetLastError() == ERROR_WINHTTP_LOGIN_FAILURE) {
        options.fAutoLogonIfChallenged = TRUE;
        answered = ::WinHttpGetProxyForUrl(session.Get(), wideUrl.c_str(), &options, &info);
    }
    if (!answered) return std::nullopt;
    std::string proxies = TakeString(info.lpszProxy);
    TakeString(info.lpszProxyBypass);
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || proxies.empty()) return std::string("DIRECT");
    return proxies;
}

}  // namespace Utils
