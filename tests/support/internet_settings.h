#pragma once
// The current user's internet settings (Internet Options, LAN settings) in the test
// prefix, as a user sets them, for the scope of a test: the binary value
// DefaultConnectionSettings under ...\Internet Settings\Connections, the one value both
// Windows and Wine read them from. The earlier value comes back at the end.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

struct InternetSettings {
    bool autoDetect = false;
    std::string pacUrl;         // "use automatic configuration script"
    std::string proxyServer;    // "use a proxy server"
    std::string bypassList;
};

class ScopedInternetSettings {
public:
    explicit ScopedInternetSettings(const InternetSettings& settings);
    ~ScopedInternetSettings();
    ScopedInternetSettings(const ScopedInternetSettings&) = delete;
    ScopedInternetSettings& operator=(const ScopedInternetSettings&) = delete;

private:
    std::optional<std::vector<BYTE>> previous_;
};

}  // namespace TestSupport
