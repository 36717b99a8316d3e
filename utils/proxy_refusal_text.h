#pragma once
// The sentence that says a proxy refused a request, as the failure text and the usage
// report carry it ("代理服务器HOST:PORT拒绝了请求，状态码=N"), and its reading back, so that
// a window can say the same in the user's language.
#include <optional>
#include <string>
#include <string_view>

namespace Utils {

struct ProxyRefusal {
    std::wstring proxy;  // "host:port"
    long status = 0;

    bool operator==(const ProxyRefusal&) const = default;
};

std::wstring DescribeProxyRefusal(const ProxyRefusal& refusal);
// The refusal a DescribeProxyRefusal sentence names; nullopt for any other text.
std::optional<ProxyRefusal> ReadProxyRefusal(std::wstring_view sentence);

}  // namespace Utils
