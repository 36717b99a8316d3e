/*
 * Declares the wrapper that owns the implementation and forwards every UsageTracker call to it.
 * CreateUsageTracker hands callers only this wrapper. The implementation is held in a unique_ptr,
 * so it lives exactly as long as the wrapper.
 */
#pragma once
// Keeps every error of the implementation away from the caller: a failed call prints
// "Failed to <operation>" on standard output and returns normally.
#include <memory>

#include "analytics/tracker/usage_tracker.h"

namespace quillmark::usage {

class UsageTrackerWrapper : public UsageTracker {
public:
    // Takes ownership; a null pointer gives a wrapper whose calls do nothing.
    explicit UsageTrackerWrapper(std::unique_ptr<UsageTracker> implementation)
        : implementation_(std::move(implementation)) {}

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
    // Returns nullptr, not the implementation's logger, so a wrapper's callers never reach the
    // event log; Guarded asks the implementation directly.
    TrackLogger* getTrackLogger() override { return nullptr; }

private:
    // Takes any callable accepting UsageTracker&. It is defined in the .cpp file, which
    // instantiates it for every call.
    template <typename Call>
    void Guarded(const char* operation, Call&& call) noexcept;

    // May be null; each forwarding method checks it before use.
    std::unique_ptr<UsageTracker> implementation_;
};

}  // namespace quillmark::usage
