#pragma once
// What each typed record becomes: its checks, the event name and properties, the kind
// whose context properties it takes, and how it moves the upload along. Checks raise
// QmException before anything is built, so a rejected record leaves nothing behind.
#include <cstdint>
#include <string>

#include "analytics/sdk/properties_node.h"
#include "analytics/tracker/qm_events.h"

namespace quillmark::usage {

struct EventPlan {
    std::string name;
    usage_analytics::PropertiesNode properties;
    QmEventKind kind;
    bool takesContext = true;  // the kind's context properties go after the event's own
    int32_t pending = 0;       // added to the tracker's pending counter
    bool flushNow = false;
};

EventPlan ClickEvent(const QmEventClick& event);
EventPlan ViewEvent(const QmEventView& event);
EventPlan CashierEvent(const QmEventCashier& event);
EventPlan ShareEvent(const QmEventShare& event);
EventPlan TaskEvent(const QmEventTask& event);
EventPlan FileEvent(const QmEventFile& event);
EventPlan OrderEvent(const QmEventOrder& event);
EventPlan PaymentEvent(const QmEventPayment& event);
EventPlan UninstallEvent(const std::string& reason);
EventPlan CrashEvent(const std::string& reason);
EventPlan UpdateEvent(const QmEventUpdate& event);
EventPlan AppOpenNotificationEvent(const QmAppOpenNotification* notification);

// A/B context and the payment rules share this text form of an amount ("-1.000000").
std::string AmountText(double amount);

}  // namespace quillmark::usage
