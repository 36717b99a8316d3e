#pragma once
// Uploads one batch (a JSON array) to the collection service.
#include <string>

namespace usage_analytics {

struct SendResult {
    bool accepted = false;  // an HTTP 200 reply
    long status = -1;       // the reply's status; -1 when no reply came
};

class RecordSender {
public:
    explicit RecordSender(std::string serverUrl) : serverUrl_(std::move(serverUrl)) {}

    // Every attempt that reaches the HTTP layer updates the process-wide last-send flag.
    SendResult Send(const std::string& batchJson);

private:
    std::string serverUrl_;
};

// Whether the latest upload attempt in this process succeeded; false before any.
bool LastSendSucceeded();

// A status by which the service refuses the batch itself, so sending it again can only
// fail again: a 4xx that does not speak of the endpoint, the credentials or the pace.
bool RefusesTheBatch(long status);

}  // namespace usage_analytics
