#pragma once
// A failed download's text: the downloader's tag, then what a refusing proxy answered,
// so support and the usage report see the proxy and not only "the network".
#include <string>

namespace Pipeline {

inline std::wstring FailureText(const wchar_t* tag, const std::wstring& proxyRefusal) {
    return proxyRefusal.empty() ? std::wstring(tag) : tag + (L"；" + proxyRefusal);
}

}  // namespace Pipeline
