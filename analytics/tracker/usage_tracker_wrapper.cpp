/*
 * Routes each track call through Guarded, which runs it on the implementation and swallows any
 * exception. A failure line is printed only when the implementation has an event log. setLocale
 * and getPrimaryDistinctId call the implementation directly; an empty wrapper answers them with
 * nothing and an empty id.
 */
#include "analytics/tracker/usage_tracker_wrapper.h"

#include <cstdio>

namespace quillmark::usage {

template <typename Call>
void UsageTrackerWrapper::Guarded(const char* operation, Call&& call) noexcept {
    // A wrapper without an implementation drops the call.
    if (!implementation_) return;
    try {
        call(*implementation_);
    } catch (...) {
        // Guarded is noexcept, so an exception escaping from the printing would end the process;
        // this inner catch stops that.
        try {
            // The implementation has a logger only once its init reached the log set-up. A tracker
            // whose init failed on an empty app field therefore fails silently, while a throw in
            // trackClick on a set-up tracker prints "Failed to trackClick".
            if (implementation_->getTrackLogger()) std::printf("Failed to %s\n", operation);
            std::fflush(stdout);
        } catch (...) {
        }
    }
}

void UsageTrackerWrapper::trackActivity(const QmContextProperties& context) {
    // The lambda captures the arguments by reference; Guarded calls it at once, so they outlive
    // the call.
    Guarded("trackActivity", [&](UsageTracker& t) { t.trackActivity(context); });
}

void UsageTrackerWrapper::trackLaunch(const QmContextProperties& context) {
    Guarded("trackLaunch", [&](UsageTracker& t) { t.trackLaunch(context); });
}

void UsageTrackerWrapper::trackLogin(const QmUser& user, bool succeeded, const std::string& reason,
                                     const QmContextProperties& context) {
    Guarded("trackLogin", [&](UsageTracker& t) { t.trackLogin(user, succeeded, reason, context); });
}

void UsageTrackerWrapper::trackClick(const QmEventClick& event, const QmContextProperties& context) {
    Guarded("trackClick", [&](UsageTracker& t) { t.trackClick(event, context); });
}

void UsageTrackerWrapper::trackView(const QmEventView& event, const QmContextProperties& context) {
    Guarded("trackView", [&](UsageTracker& t) { t.trackView(event, context); });
}

void UsageTrackerWrapper::trackCashier(const QmEventCashier& event, const QmContextProperties& context) {
    Guarded("trackCashier", [&](UsageTracker& t) { t.trackCashier(event, context); });
}

void UsageTrackerWrapper::trackShare(const QmEventShare& event, const QmContextProperties& context) {
    Guarded("trackShare", [&](UsageTracker& t) { t.trackShare(event, context); });
}

void UsageTrackerWrapper::trackTask(const QmEventTask& event, const QmContextProperties& context) {
    Guarded("trackTask", [&](UsageTracker& t) { t.trackTask(event, context); });
}

void UsageTrackerWrapper::trackFile(const QmEventFile& event, const QmContextProperties& context) {
    Guarded("trackFile", [&](UsageTracker& t) { t.trackFile(event, context); });
}

void UsageTrackerWrapper::trackOrder(const QmEventOrder& event, const QmContextProperties& context) {
    Guarded("trackOrder", [&](UsageTracker& t) { t.trackOrder(event, context); });
}

void UsageTrackerWrapper::trackPayment(const QmEventPayment& event, const QmContextProperties& context) {
    Guarded("trackPayment", [&](UsageTracker& t) { t.trackPayment(event, context); });
}

void UsageTrackerWrapper::trackUninstall(const std::string& reason, const QmContextProperties& context) {
    Guarded("trackUninstall", [&](UsageTracker& t) { t.trackUninstall(reason, context); });
}

void UsageTrackerWrapper::trackCrash(const std::string& reason) {
    Guarded("trackCrash", [&](UsageTracker& t) { t.trackCrash(reason); });
}

void UsageTrackerWrapper::trackUpdate(const QmEventUpdate& event, const QmContextProperties& context) {
    Guarded("trackUpdate", [&](UsageTracker& t) { t.trackUpdate(event, context); });
}

void UsageTrackerWrapper::trackAppOpenNotification(const QmAppOpenNotification* notification,
                                                   const QmContextProperties& context) {
    Guarded("trackAppOpenNotification", [&](UsageTracker& t) { t.trackAppOpenNotification(notification, context); });
}

// Forwards straight to the implementation.
void UsageTrackerWrapper::setLocale(const std::string& locale) {
    if (implementation_) implementation_->setLocale(locale);
}

// An empty wrapper returns an empty id.
std::string UsageTrackerWrapper::getPrimaryDistinctId() {
    return implementation_ ? implementation_->getPrimaryDistinctId() : std::string();
}

}  // namespace quillmark::usage
