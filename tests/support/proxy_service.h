#pragma once
// The office proxy of tests/fixtures/proxy_service: two tinyproxy instances on loopback
// (one open, one that wants Basic credentials alice:secret) and PAC scripts, started
// once per test program and stopped at its end.
#include <string>

namespace TestSupport {

class ProxyService {
public:
    // Started on first use.
    static ProxyService& Get();
    static void Shutdown();
    ~ProxyService();

    // "127.0.0.1:PORT" as a user types it into the settings.
    std::string OpenProxy() const;
    std::string BasicProxy() const;
    static constexpr const char* kBasicCredentials = "alice:secret";
    // A port the service holds without listening: a proxy that is down.
    std::string DeadProxy() const;

    // A page the service serves itself ("pong"): somewhere for a request through a proxy to go.
    std::string PageUrl(const char* scheme = "http") const;

    // A PAC script whose FindProxyForURL returns answer, e.g. "PROXY 127.0.0.1:3128; DIRECT".
    std::string PacUrl(const std::string& answer) const;

    // The proxies' access logs since the last Reset.
    std::string OpenLog() const;
    std::string BasicLog() const;
    void Reset() const;

private:
    ProxyService();
    std::string Base() const;

    unsigned short controlPort_ = 0;
    unsigned short openPort_ = 0;
    unsigned short basicPort_ = 0;
    unsigned short deadPort_ = 0;
};

}  // namespace TestSupport
