#pragma once
// The analytics client's public face. One tracker per process, shared by every caller;
// it never lets an error reach the caller.
#include <cstdint>
#include <memory>
#include <string>

#include "analytics/tracker/qm_context_properties.h"
#include "analytics/tracker/qm_events.h"
#include "analytics/tracker/track_logger.h"

namespace quillmark::usage {

class UsageTracker {
public:
    virtual ~UsageTracker() = default;
    virtual void trackActivity(const QmContextProperties& context) = 0;
    virtual void trackLaunch(const QmContextProperties& context) = 0;
    virtual void trackLogin(const QmUser& user, bool succeeded, const std::string& reason,
                            const QmContextProperties& context) = 0;
    virtual void trackClick(const QmEventClick& event, const QmContextProperties& context) = 0;
    virtual void trackView(const QmEventView& event, const QmContextProperties& context) = 0;
    virtual void trackCashier(const QmEventCashier& event, const QmContextProperties& context) = 0;
    virtual void trackShare(const QmEventShare& event, const QmContextProperties& context) = 0;
    virtual void trackTask(const QmEventTask& event, const QmContextProperties& context) = 0;
    virtual void trackFile(const QmEventFile& event, const QmContextProperties& context) = 0;
    virtual void trackOrder(const QmEventOrder& event, const QmContextProperties& context) = 0;
    virtual void trackPayment(const QmEventPayment& event, const QmContextProperties& context) = 0;
    virtual void trackUninstall(const std::string& reason, const QmContextProperties& context) = 0;
    virtual void trackCrash(const std::string& reason) = 0;
    virtual void trackUpdate(const QmEventUpdate& event, const QmContextProperties& context) = 0;
    virtual void trackAppOpenNotification(const QmAppOpenNotification* notification,
                                          const QmContextProperties& context) = 0;
    // "language_country", e.g. "zh_CN".
    virtual void setLocale(const std::string& locale) = 0;
    virtual std::string getPrimaryDistinctId() = 0;
    virtual TrackLogger* getTrackLogger() = 0;
};

// All texts UTF-8; empty logFilePath and serverUrl mean the defaults.
struct UsageTrackerInitInfo {
    std::string appName;
    std::string appVersion;
    std::string appStore;
    std::string dlappId;
    std::string dlappVersion;
    std::string logFilePath;
    int32_t edition = 0;
    std::string serverUrl;
};

// The collection endpoint used when the init record names none.
inline constexpr char kDefaultServerUrl[] = "https://usage.vantorel.com/sa?project=pc";

// A tracker whose init failed stays usable: its calls validate and send nothing.
std::shared_ptr<UsageTracker> CreateUsageTracker(const UsageTrackerInitInfo& info);

}  // namespace quillmark::usage
