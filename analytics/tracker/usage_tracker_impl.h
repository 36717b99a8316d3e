#pragma once
// The tracker itself: set-up from the init record, one flow for every event kind, the
// decision when queued records go out, and the shutdown that saves what could not.
#include <memory>
#include <mutex>
#include <string>

#include "analytics/tracker/event_catalogue.h"
#include "analytics/tracker/flush_worker.h"
#include "analytics/tracker/tracker_context.h"
#include "analytics/tracker/usage_tracker.h"

namespace quillmark::usage {

class UsageTrackerImpl : public UsageTracker {
public:
    explicit UsageTrackerImpl(const UsageTrackerInitInfo& info);
    ~UsageTrackerImpl() override;

    // Raises QmException when a step fails; the tracker then only validates.
    void init();

    void trackActivity(const QmContextProperties& context) override;
    void trackLaunch(const QmContextProperties& context) override;
    void trackLogin(const QmUser& user, bool succeeded, const std::string& reason,
                    const QmContextProperties& context) override;
    void trackClick(const QmEventClick& event, const QmContextProperties& context) override;
    void trackView(const QmEventView& event, const QmContextProperties& context) override;
    void trackCashier(const QmEventCashier& event, const QmContextProperties& context) override;
    void trackShare(const QmEventShare& event, const QmContextProperties& context) override;
    void trackTask(const QmEventTask& event, const QmContextProperties& context) override;
    void trackFile(const QmEventFile& event, const QmContextProperties& context) override;
    void trackOrder(const QmEventOrder& event, const QmContextProperties& context) override;
    void trackPayment(const QmEventPayment& event, const QmContextProperties& context) override;
    void trackUninstall(const std::string& reason, const QmContextProperties& context) override;
    void trackCrash(const std::string& reason) override;
    void trackUpdate(const QmEventUpdate& event, const QmContextProperties& context) override;
    void trackAppOpenNotification(const QmAppOpenNotification* notification,
                                  const QmContextProperties& context) override;
    void setLocale(const std::string& locale) override;
    std::string getPrimaryDistinctId() override;
    TrackLogger* getTrackLogger() override { return trackLogger_.get(); }

private:
    void Send(EventPlan plan, const QmContextProperties* context);
    void ScheduleFlush(bool flushNow);
    // Returns false when a flush-now step found another upload running and did not wait.
    bool RunFlushStep(bool flushNow, bool mayWait);
    void RegisterPresetSuperProperties();
    void RegisterLocale();

    std::string serverUrl_;
    std::string appName_;
    std::string appVersion_;
    std::string appStore_;
    std::string dlappId_;
    std::string dlappVersion_;
    std::string logFilePath_;
    int32_t edition_;

    std::unique_ptr<NativeTrackLogger> trackLogger_;
    std::unique_ptr<TrackerContext> context_;
    // Guards the identity fields of the context (login and payment change them).
    std::mutex identityLock_;
    // Flush steps one at a time; never taken by a step that only counts.
    std::mutex flushLock_;
    bool ownsSdk_ = false;
    FlushWorker flushWorker_;
};

}  // namespace quillmark::usage
