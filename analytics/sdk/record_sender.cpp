/*
 * Builds the upload body, posts it through the HTTP client and counts only status 200 as success.
 * Failures go to the debugger output and to stderr, and each outcome past the body build is kept
 * in a process-wide flag.
 */
#include "analytics/sdk/record_sender.h"

#include <windows.h>

#include <atomic>
#include <optional>

#include "analytics/sdk/diagnostics.h"
#include "analytics/sdk/sdk_http_client.h"
#include "analytics/sdk/upload_body.h"

namespace usage_analytics {

namespace {

// Atomic because flushes from different threads may store it while LastSendSucceeded reads it.
std::atomic<bool> lastSendSucceeded{false};

}  // namespace

bool LastSendSucceeded() { return lastSendSucceeded.load(); }

bool RefusesTheBatch(long status) {
    switch (status) {
    case 401:  // credentials
    case 403:
    case 404:  // a wrong or moved endpoint
    case 405:
    case 407:  // a proxy's credentials
    case 408:  // the pace, not the content
    case 429:
        return false;
    default:
        // Every other 4xx refuses the batch, e.g. 400 or 413; 429, any 5xx and -1 do not.
        return status >= 400 && status <= 499;
    }
}

SendResult RecordSender::Send(const std::string& batchJson) {
    const std::optional<std::string> body = BuildUploadBody(batchJson);
    if (!body) return {};
    const HttpResponse response = SdkHttpClient::Post(serverUrl_, *body);
    const bool ok = response.status == 200;
    if (!ok) {
        ::OutputDebugStringA("[usage] UsageAnalytics SDK send failed\n");
        WriteDiagnostic("UsageAnalytics SDK send failed: " + response.body);
    }
    lastSendSucceeded.store(ok);
    return {ok, response.status};
}

}  // namespace usage_analytics
