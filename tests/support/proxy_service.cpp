/*
 * Runs the proxy fixture as one shared Python process per test program. Get creates it on first
 * use: four loopback ports are picked, passed on the script's command line, and the control
 * endpoint is polled until it answers. All later access goes over HTTP to the control port, where
 * proxy addresses, page and PAC URLs are built from the ports and logs are fetched or reset. A
 * gtest global environment calls Shutdown after all tests, and destroying the instance posts the
 * shutdown request.
 */
#include "tests/support/proxy_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/support/host_programs.h"
#include "tests/support/percent_encoding.h"

namespace TestSupport {

namespace {

std::unique_ptr<ProxyService>& Instance() {
    static std::unique_ptr<ProxyService> instance;
    return instance;
}

// The proxies stop with the test program, not only after their quiet spell.
class ProxyEnvironment : public testing::Environment {
public:
    void TearDown() override { ProxyService::Shutdown(); }
};
// Registered during static initialisation, so gtest runs its TearDown once after every test of the
// program.
const auto* const proxyEnvironment = testing::AddGlobalTestEnvironment(new ProxyEnvironment);

}  // namespace

ProxyService& ProxyService::Get() {
    static bool attempted = false;
    // Only one start is ever tried: after a constructor throw, or after Shutdown, later calls
    // throw instead of starting the service again.
    if (!Instance() && attempted) throw std::runtime_error("the proxy service is not running");
    attempted = true;
    if (!Instance()) Instance().reset(new ProxyService);
    return *Instance();
}

void ProxyService::Shutdown() { Instance().reset(); }

ProxyService::ProxyService()
    : controlPort_(FreeLocalPort()), openPort_(FreeLocalPort()), basicPort_(FreeLocalPort()), deadPort_(FreeLocalPort()) {
    const std::string script = VANTOREL_PROXY_SERVICE_SCRIPT;
    StartHostProgram(VANTOREL_PYTHON3, std::wstring(script.begin(), script.end()) + L" --port " +
                                           std::to_wstring(controlPort_) + L" --open-port " + std::to_wstring(openPort_) +
                                           L" --basic-port " + std::to_wstring(basicPort_) + L" --dead-port " +
                                           std::to_wstring(deadPort_) + L" --idle-timeout 300");
    // Allows up to 30 s for /control/ping to answer 200; on a throw the instance pointer stays
    // null.
    if (!WaitUntilAnswering(Base() + "/control/ping", 30000)) throw std::runtime_error("the proxy service did not come up");
}

ProxyService::~ProxyService() {
    const std::string empty;
    // A non-null empty body makes HttpRequest send a POST; its reply is not checked.
    HttpRequest(Base() + "/control/shutdown", &empty);
}

std::string ProxyService::Base() const { return "http://127.0.0.1:" + std::to_string(controlPort_); }
std::string ProxyService::OpenProxy() const { return "127.0.0.1:" + std::to_string(openPort_); }
std::string ProxyService::BasicProxy() const { return "127.0.0.1:" + std::to_string(basicPort_); }
std::string ProxyService::DeadProxy() const { return "127.0.0.1:" + std::to_string(deadPort_); }

std::string ProxyService::PageUrl(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(controlPort_) + "/control/ping";
}

std::string ProxyService::PacUrl(const std::string& answer) const {
    return Base() + "/pac/" + PercentEncoded(answer);
}

// A failed request gives an empty string here, just like an empty log.
std::string ProxyService::OpenLog() const { return HttpRequest(Base() + "/control/log/open").body; }
std::string ProxyService::BasicLog() const { return HttpRequest(Base() + "/control/log/basic").body; }

void ProxyService::Reset() const {
    const std::string empty;
    HttpRequest(Base() + "/control/reset", &empty);
}

}  // namespace TestSupport
