#pragma once
// A failed download's text: the downloader's tag, then what a refusing proxy answered,
// so support and the usage report see the proxy and not only "the network".
#include <string>
#include <string_view>

namespace Pipeline {

inline constexpr wchar_t kProxyRefusalSeparator[] = L"；";

inline std::wstring FailureText(const wchar_t* tag, const std::wstring& proxyRefusal) {
    return proxyRefusal.empty() ? std::wstring(tag) : tag + (kProxyRefusalSeparator + proxyRefusal);
}

// The proxy's part of such a text, "" when there is none.
inline std::wstring ProxyRefusalOf(std::wstring_view failureText) {
    const size_t separator = failureText.find(kProxyRefusalSeparator);
    return separator == std::wstring_view::npos ? std::wstring() : std::wstring(failureText.substr(separator + 1));
}

}  // namespace Pipeline
