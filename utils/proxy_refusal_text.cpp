/*
 * Writes and reads back the proxy refusal sentence: the proxy text sits between two fixed pieces,
 * and the status follows the second.
 */
#include "utils/proxy_refusal_text.h"

namespace Utils {
namespace {

constexpr std::wstring_view kBefore = L"代理服务器";
constexpr std::wstring_view kBetween = L"拒绝了请求，状态码=";

}  // namespace

std::wstring DescribeProxyRefusal(const ProxyRefusal& refusal) {
    return std::wstring(kBefore) + refusal.proxy + std::wstring(kBetween) + std::to_wstring(refusal.status);
}

std::optional<ProxyRefusal> ReadProxyRefusal(std::wstring_view sentence) {
    if (!sentence.starts_with(kBefore)) return std::nullopt;
    sentence.remove_prefix(kBefore.size());
    // The last occurrence of the middle piece is taken, so a proxy name that contains it stays
    // whole; an empty proxy name is refused.
    const size_t between = sentence.rfind(kBetween);
    if (between == std::wstring_view::npos || between == 0) return std::nullopt;
    const std::wstring_view digits = sentence.substr(between + kBetween.size());
    // An HTTP status: three digits, nothing after them.
    if (digits.size() != 3) return std::nullopt;
    long status = 0;
    for (const wchar_t digit : digits) {
        if (digit < L'0' || digit > L'9') return std::nullopt;
        status = status * 10 + (digit - L'0');
    }
    return ProxyRefusal{std::wstring(sentence.substr(0, between)), status};
}

}  // namespace Utils
