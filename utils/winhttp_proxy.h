#pragma once
// The only place that asks WinHTTP (winhttp.dll): the user's proxy settings and the
// auto-proxy's answer for a URL. Both may take seconds (WPAD, a PAC script on a slow
// server): never call them on a window's thread.
#include <optional>
#include <string>

#include "utils/proxy_choice.h"

namespace Utils {

// The current user's internet settings (what Internet Options shows); all empty when
// they cannot be read.
UserProxySettings ReadUserProxySettings();

// The proxy list auto-detect or the PAC script gives for url ("DIRECT" when it says so);
// nothing when neither could answer.
std::optional<std::string> AskAutoProxy(const UserProxySettings& settings, const std::string& url);

}  // namespace Utils
