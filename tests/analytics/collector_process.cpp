/*
 * Starts the test collector and drives it entirely over HTTP. The constructor launches the python3
 * script on a free loopback port and polls /ping until it answers. Every other method is one
 * request to a path under Base(). Calls that hand the collector something pass a body pointer, an
 * empty string where there is nothing to say, while reads pass none. The scheme chosen at
 * construction fixes both the --tls flag and the URL prefix, so the two always agree.
 */
#include "tests/analytics/collector_process.h"

#include <stdexcept>

#include "tests/analytics/staged_records.h"
#include "tests/support/host_programs.h"

namespace AnalyticsTests {

using TestSupport::HttpRequest;

// port_ is filled from FreeLocalPort in the member list, so it is known before the command line is
// built from it.
CollectorProcess::CollectorProcess(Scheme scheme) : scheme_(scheme), port_(TestSupport::FreeLocalPort()) {
    const std::string script = VANTOREL_COLLECTOR_SCRIPT;
    TestSupport::StartHostProgram(VANTOREL_PYTHON3, std::wstring(script.begin(), script.end()) + L" --port " +
                                                        std::to_wstring(port_) + L" --idle-timeout 60" +
                                                        (scheme == Scheme::Https ? L" --tls" : L""));
    // On an answer within the 10000 limit the constructor returns; otherwise it throws, so no
    // object exists for a collector that never came up.
    if (TestSupport::WaitUntilAnswering(Base() + "/ping", 10000)) return;
    throw std::runtime_error("the collector did not come up on port " + std::to_string(port_));
}

CollectorProcess::~CollectorProcess() {
    const std::string empty;
    // The reply is not checked, so the destructor never throws; a collector that misses this
    // request still stops on its own after the 60 idle timeout passed at launch.
    HttpRequest(Base() + "/shutdown", &empty);
}

std::string CollectorProcess::Base() const {
    return (scheme_ == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::string CollectorProcess::UploadUrl() const { return Base() + "/sa?project=pc"; }

void CollectorProcess::ScriptAnswers(const std::string& jsonList) {
    // Any status other than 200 becomes an exception carrying the list that was refused, so a bad
    // script fails the test at once.
    if (HttpRequest(Base() + "/control/responses", &jsonList).status != 200) {
        throw std::runtime_error("the collector refused the answers " + jsonList);
    }
}

Json::Value CollectorProcess::Uploads() {
    const TestSupport::HttpReply reply = HttpRequest(Base() + "/uploads");
    if (reply.status != 200) throw std::runtime_error("the collector did not list its uploads");
    return ParseJson(reply.body);
}

void CollectorProcess::RefuseRecordsContaining(const std::string& marker) {
    if (HttpRequest(Base() + "/control/refuse", &marker).status != 200) {
        throw std::runtime_error("the collector did not take the marker " + marker);
    }
}

std::string CollectorProcess::CertificatePem() { return HttpRequest(Base() + "/certificate").body; }

void CollectorProcess::Reset() {
    const std::string empty;
    HttpRequest(Base() + "/reset", &empty);
}

}  // namespace AnalyticsTests
