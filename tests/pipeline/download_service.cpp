/*
 * Runs the test download service as a python host program on three free local ports, keeps its one
 * instance for the whole test program, and drives it through HTTP control routes on the fault
 * server. Routes become URLs by filling "{md5}" from a package table that is read once at startup
 * and extended by Publish. A gtest global environment initialises libcurl before the tests and, at
 * teardown, shuts the service down before libcurl's global cleanup.
 */
#include "tests/pipeline/download_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/support/host_programs.h"

namespace PipelineTests {

namespace {

// The function-local static is the state that Get and Shutdown share; resetting it runs the
// destructor, which asks the service to shut down.
std::unique_ptr<DownloadService>& Instance() {
    static std::unique_ptr<DownloadService> instance;
    return instance;
}

Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
        throw std::runtime_error("bad JSON from the download service: " + errors);
    }
    return value;
}

// The text after the last slash, e.g. "/files/{md5}/retry1.exe" gives "retry1.exe"; with no slash,
// npos + 1 wraps to 0 and the whole route is the name.
std::string Name(const std::string& route) { return route.substr(route.rfind('/') + 1); }

// The query tells the python service how to sign; a value outside the enum adds no query.
std::string SignQuery(DownloadService::Signer signer) {
    switch (signer) {
    case DownloadService::Signer::Publisher: return "?sign=publisher";
    case DownloadService::Signer::None: return "?sign=none";
    case DownloadService::Signer::Tampered: return "?sign=tampered";
    case DownloadService::Signer::SelfSigned: return "?sign=selfsigned";
    case DownloadService::Signer::LookAlike: return "?sign=lookalike";
    case DownloadService::Signer::OtherName: return "?sign=othername";
    case DownloadService::Signer::Intermediate: return "?sign=intermediate";
    case DownloadService::Signer::LeafIssued: return "?sign=leafissued";
    }
    return "";
}

// libcurl is set up once per process, as the installer's entry routine does; the service
// must be stopped while libcurl still works.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override {
        DownloadService::Shutdown();
        curl_global_cleanup();
    }
};
// Registering during static initialisation makes gtest call SetUp before the first test; the
// pointer is kept only so that the call happens.
const auto* const curlEnvironment = testing::AddGlobalTestEnvironment(new CurlEnvironment);

}  // namespace

DownloadService& DownloadService::Get() {
    // One attempt per test program: a service that did not come up fails every test
    // at once instead of being started again for each.
    static bool attempted = false;
    // If the constructor threw, Instance stays empty while attempted is true, so every later call
    // throws here instead of starting the service again.
    if (!Instance() && attempted) throw std::runtime_error("the download service is not running");
    attempted = true;
    if (!Instance()) Instance().reset(new DownloadService);
    return *Instance();
}

void DownloadService::Shutdown() { Instance().reset(); }

DownloadService::DownloadService()
    : faultPort_(TestSupport::FreeLocalPort()),
      nginxPort_(TestSupport::FreeLocalPort()),
      tlsPort_(TestSupport::FreeLocalPort()) {
    const std::string script = VANTOREL_DOWNLOAD_SERVICE_SCRIPT;
    TestSupport::StartHostProgram(VANTOREL_PYTHON3, std::wstring(script.begin(), script.end()) + L" --port " +
                                                        std::to_wstring(faultPort_) + L" --nginx-port " +
                                                        std::to_wstring(nginxPort_) + L" --tls-port " +
                                                        std::to_wstring(tlsPort_) + L" --idle-timeout 120");
    // The nginx probe route holds no "{md5}", which matters because packages_ is still empty here
    // and Substitute would throw on a name it cannot look up.
    if (!TestSupport::WaitUntilAnswering(FaultBase() + "/control/ping", 30000) ||
        !TestSupport::WaitUntilAnswering(Url("/files/none/tiny"), 10000)) {
        throw std::runtime_error("the download service did not come up");
    }
    // The table maps package names to objects with "size" and "md5".
    packages_ = ParseJson(TestSupport::HttpRequest(FaultBase() + "/control/packages").body);
}

DownloadService::~DownloadService() {
    const std::string empty;
    TestSupport::HttpRequest(FaultBase() + "/control/shutdown", &empty);
}

std::string DownloadService::FaultBase() const { return "http://127.0.0.1:" + std::to_string(faultPort_); }

std::string DownloadService::Substitute(const std::string& route) const {
    std::string result = route;
    // Only the first marker is replaced, and 5 is its length; the name comes from the end of the
    // whole route, so "/files/{md5}/pkg" takes the digest of "pkg".
    const size_t marker = result.find("{md5}");
    if (marker != std::string::npos) result.replace(marker, 5, PackageInfo(Name(route)).md5);
    return result;
}

std::string DownloadService::Url(const std::string& route) const {
    // rfind with position 0 tests whether the route starts with the prefix.
    const bool faultServer = route.rfind("/f/", 0) == 0 || route.rfind("/echo/", 0) == 0;
    return (faultServer ? FaultBase() : "http://127.0.0.1:" + std::to_string(nginxPort_)) + Substitute(route);
}

std::wstring DownloadService::WideUrl(const std::string& route) const {
    const std::string url = Url(route);
    return std::wstring(url.begin(), url.end());
}

std::string DownloadService::TlsUrl(const std::string& route) const {
    return "https://localhost:" + std::to_string(tlsPort_) + Substitute(route);
}

Package DownloadService::PackageInfo(const std::string& name) const {
    // Indexing a const Json::Value with a missing key yields a null value, so an unknown name
    // fails isObject and throws.
    const Json::Value& entry = packages_[name];
    if (!entry.isObject()) throw std::runtime_error("no package " + name);
    return {entry["size"].asInt64(), entry["md5"].asString()};
}

Package DownloadService::Publish(const std::string& name, const std::string& bytes, Signer signer) {
    const Json::Value entry =
        ParseJson(TestSupport::HttpRequest(FaultBase() + "/control/publish/" + name + SignQuery(signer), &bytes).body);
    // Storing the reply lets later Url and PackageInfo calls resolve the new name; publishing the
    // same name again replaces its entry.
    packages_[name] = entry;
    return PackageInfo(name);
}

std::string DownloadService::Sign(const std::string& bytes, Signer signer) const {
    const TestSupport::HttpReply reply = TestSupport::HttpRequest(FaultBase() + "/control/sign" + SignQuery(signer), &bytes);
    // Any status other than 200 throws, and the service's reply body becomes the message.
    if (reply.status != 200) throw std::runtime_error("the download service could not sign: " + reply.body);
    return reply.body;
}

std::string DownloadService::PackageBytes(const std::string& name, int64_t first, int64_t last) const {
    CURL* curl = curl_easy_init();
    std::string bytes;
    const std::string url = FaultBase() + "/f/plain/none/" + name;
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The range is inclusive: first 0 and last 99 ask for 100 bytes.
    curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    // The unary plus turns the captureless lambda into a plain function pointer, the form curl's
    // callback option takes; returning size * count tells curl that every byte was taken.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Clearing the fault server's log keeps this fetch out of what a test later reads through
    // Requests.
    Reset();
    return bytes;
}

Json::Value DownloadService::Requests() const {
    return ParseJson(TestSupport::HttpRequest(FaultBase() + "/control/requests").body);
}

// Filters the whole log on the client side, keeping the order in which the requests were logged.
Json::Value DownloadService::RequestsWith(const std::string& method) const {
    Json::Value matching(Json::arrayValue);
    for (const Json::Value& request : Requests()) {
        if (request["method"].asString() == method) matching.append(request);
    }
    return matching;
}

void DownloadService::Reset() const {
    const std::string empty;
    TestSupport::HttpRequest(FaultBase() + "/control/reset", &empty);
}

std::string DownloadService::TlsCertificatePem() const {
    return TestSupport::HttpRequest(FaultBase() + "/control/certificate").body;
}

std::string DownloadService::NginxErrorLog() const {
    return TestSupport::HttpRequest(FaultBase() + "/control/error-log").body;
}

}  // namespace PipelineTests
