/*
 * Turns each tracker event struct into an EventPlan: an event name, a kind, a pending count, a
 * flush-now flag and a property set under qm_ or $sf_ keys. Required fields are checked first
 * through Require, which throws QmException naming the tracker function, so a bad event yields no
 * plan. Optional texts are left out when empty and optional numbers when absent, and most plans
 * end with $is_first_time true.
 */
#include "analytics/tracker/event_catalogue.h"

#include "analytics/tracker/qm_exception.h"
#include "analytics/tracker/wire_texts.h"

namespace quillmark::usage {

namespace {

using usage_analytics::PropertiesNode;

// The function name and line come from the caller, so the exception points at the check in this
// file that failed.
void Require(bool holds, const std::string& message, const char* function, int line) {
    if (!holds) throw QmException(message, kTrackerSource, function, line);
}

// An empty string counts as absent: the key is left out rather than sent empty.
void OptionalText(PropertiesNode& properties, const char* key, const std::string& value) {
    if (!value.empty()) properties.SetString(key, value);
}

void OptionalInt(PropertiesNode& properties, const char* key, const std::optional<int32_t>& value) {
    if (value) properties.SetNumber(key, *value);
}

// The float is widened to double, so a value like 0.1f is sent as about 0.10000000149.
void OptionalNumber(PropertiesNode& properties, const char* key, const std::optional<float>& value) {
    if (value) properties.SetNumber(key, static_cast<double>(*value));
}

// Zero, negative values and NaN are left out, since the comparison is false for all of them.
void PositiveNumber(PropertiesNode& properties, const char* key, float value) {
    if (value > 0) properties.SetNumber(key, static_cast<double>(value));
}

// Results past Fail ("Unknown" or out of range) are left out without complaint.
void SettledResult(PropertiesNode& properties, const char* key, const std::optional<QmResult>& result) {
    if (!result) return;
    // Compared as an integer so that a value outside the enum's named members is still
    // range-checked.
    const auto index = static_cast<int32_t>(*result);
    if (index >= 0 && index <= static_cast<int32_t>(QmResult::Fail)) properties.SetString(key, ToText(*result));
}

// Set by every plan except Uninstall, Crash and the Update ops other than UpgrateEnd.
void FirstTime(PropertiesNode& properties) { properties.SetBool("$is_first_time", true); }

// The property set starts empty; takesContext is left as declared except in CrashEvent.
EventPlan Plan(const char* name, QmEventKind kind, int32_t pending, bool flushNow) {
    EventPlan plan{name, {}, kind};
    plan.pending = pending;
    plan.flushNow = flushNow;
    return plan;
}

}  // namespace

// std::to_string prints six decimals, e.g. -2.5 becomes "-2.500000" in the error message.
std::string AmountText(double amount) { return std::to_string(amount); }

EventPlan ClickEvent(const QmEventClick& event) {
    // Throws before any property is set; the click type is always sent, the other fields only when
    // given.
    Require(!event.name.empty(), "qmEventClick.name is empty", "trackClick", __LINE__);
    const char* clickType = ToText(event.clickType);
    EventPlan plan = Plan("QmEventClick", QmEventKind::Click, 1, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_name", event.name);
    p.SetString("qm_click_type", clickType);
    OptionalText(p, "qm_aname", event.aname);
    OptionalText(p, "qm_title", event.title);
    OptionalText(p, "qm_position", event.position);
    OptionalText(p, "qm_module", event.module);
    OptionalText(p, "qm_tab_name", event.tabName);
    OptionalInt(p, "qm_tab_index", event.tabIndex);
    OptionalText(p, "qm_banner_name", event.bannerName);
    OptionalInt(p, "qm_banner_index", event.bannerIndex);
    FirstTime(p);
    return plan;
}

EventPlan ViewEvent(const QmEventView& event) {
    // Like the click plan without the click type, tab or banner fields.
    Require(!event.name.empty(), "qmEventView.name is empty", "trackView", __LINE__);
    EventPlan plan = Plan("QmEventView", QmEventKind::View, 1, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_name", event.name);
    OptionalText(p, "qm_aname", event.aname);
    OptionalText(p, "qm_title", event.title);
    OptionalText(p, "qm_position", event.position);
    FirstTime(p);
    return plan;
}

EventPlan CashierEvent(const QmEventCashier& event) {
    // Requires a cashier name; title and subitem are optional texts.
    Require(!event.cashierName.empty(), "qmEventCashier.qm_cashier_name is empty", "trackCashier", __LINE__);
    EventPlan plan = Plan("QmEventCashier", QmEventKind::Cashier, 1, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_cashier_name", event.cashierName);
    OptionalText(p, "qm_cashier_title", event.cashierTitle);
    OptionalText(p, "qm_subitem", event.subitem);
    FirstTime(p);
    return plan;
}

EventPlan ShareEvent(const QmEventShare& event) {
    // A share has no required field; its result, when given, is turned into text first and sent as
    // qm_result.
    const char* result = event.result ? ToText(*event.result) : nullptr;
    EventPlan plan = Plan("QmEventShare", QmEventKind::Share, 1, false);
    PropertiesNode& p = plan.properties;
    OptionalText(p, "qm_aname", event.aname);
    OptionalText(p, "qm_channel", event.channel);
    OptionalText(p, "qm_position", event.position);
    OptionalText(p, "qm_shared_name", event.sharedName);
    if (result) p.SetString("qm_result", result);
    FirstTime(p);
    return plan;
}

EventPlan TaskEvent(const QmEventTask& event) {
    Require(!event.name.empty(), "qmEventTask.name is empty", "trackTask", __LINE__);
    // Unlike the other user-action plans, pending is 0 here.
    EventPlan plan = Plan("QmEventTask", QmEventKind::Task, 0, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_task_name", event.name);
    OptionalNumber(p, "qm_task_elapsed", event.elapsed);
    // Unlike the share result, a task result past Fail is dropped instead of sent.
    SettledResult(p, "qm_task_result", event.result);
    OptionalText(p, "qm_aname", event.aname);
    OptionalText(p, "qm_reason", event.reason);
    FirstTime(p);
    return plan;
}

EventPlan FileEvent(const QmEventFile& event) {
    Require(!event.aname.empty(), "qmEventFile.aname is empty", "trackFile", __LINE__);
    // The io direction is optional and sent only when given.
    const char* io = event.io ? ToText(*event.io) : nullptr;
    EventPlan plan = Plan("QmEventFile", QmEventKind::File, 1, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_aname", event.aname);
    if (io) p.SetString("qm_io", io);
    SettledResult(p, "qm_result", event.result);
    OptionalText(p, "qm_name", event.name);
    OptionalText(p, "qm_ext", event.ext);
    // Size is sent only when present and above zero, so an explicit 0 is dropped.
    if (event.size) PositiveNumber(p, "qm_size", *event.size);
    OptionalInt(p, "qm_duration", event.duration);
    OptionalNumber(p, "qm_fps", event.fps);
    OptionalNumber(p, "qm_bps", event.bps);
    OptionalInt(p, "qm_width", event.width);
    OptionalInt(p, "qm_height", event.height);
    OptionalInt(p, "qm_depth", event.depth);
    FirstTime(p);
    return plan;
}

EventPlan OrderEvent(const QmEventOrder& event) {
    // Both amounts must be strictly above zero, so 0 throws here while a payment accepts it.
    Require(!event.suitId.empty(), "qmEventOrder.qmSuitId is empty", "trackOrder", __LINE__);
    Require(event.currency.has_value(), "qmEventOrder.qmCurrency is nullptr", "trackOrder", __LINE__);
    Require(event.originalAmount > 0, "qmEventOrder.originalAmount is less than zero", "trackOrder", __LINE__);
    Require(event.paidAmount > 0, "qmEventOrder.paidAmount is less than zero", "trackOrder", __LINE__);
    // Require has already thrown if currency was empty.
    const char* currency = ToText(*event.currency);
    EventPlan plan = Plan("QmEventOrder", QmEventKind::Order, 1, false);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_suit_id", event.suitId);
    p.SetString("qm_currency", currency);
    p.SetNumber("qm_paid_amount", static_cast<double>(event.paidAmount));
    p.SetNumber("qm_original_amount", static_cast<double>(event.originalAmount));
    OptionalText(p, "qm_order_id", event.orderId);
    OptionalText(p, "qm_subitem", event.subitem);
    OptionalText(p, "qm_sku", event.sku);
    OptionalInt(p, "qm_campaign_code", event.campaignCode);
    OptionalText(p, "qm_voucher_id", event.voucherId);
    // The cur amounts are plain floats, sent only when above zero.
    PositiveNumber(p, "qm_cur_original_amount", event.curOriginalAmount);
    PositiveNumber(p, "qm_cur_paid_amount", event.curPaidAmount);
    OptionalText(p, "qm_cashier_name", event.cashierName);
    OptionalText(p, "qm_cashier_title", event.cashierTitle);
    FirstTime(p);
    return plan;
}

EventPlan PaymentEvent(const QmEventPayment& event) {
    Require(!event.orderId.empty(), "qmEventPayment.qmOrderId is empty", "trackPayment", __LINE__);
    // Amounts may be 0 here, unlike in an order; a negative amount throws with its value in the
    // message.
    Require(event.paidAmount >= 0, "paidAmount = " + AmountText(event.paidAmount) + " is invalid", "trackPayment",
            __LINE__);
    Require(event.originalAmount >= 0, "originalAmount = " + AmountText(event.originalAmount) + " is invalid",
            "trackPayment", __LINE__);
    // Comparing an optional with a value is false when it is empty, so a missing result throws
    // too.
    Require(event.result == QmResult::Success || event.result == QmResult::Fail, "qmEventPayment.result is invalid",
            "trackPayment", __LINE__);
    // Both are sent as required texts, so a payment without them cannot be described.
    Require(event.paidPlatform.has_value(), "qmEventPayment.paidPlatform is nullptr", "trackPayment", __LINE__);
    Require(event.currency.has_value(), "qmEventPayment.currency is nullptr", "trackPayment", __LINE__);
    const char* platform = ToText(*event.paidPlatform);
    const char* currency = ToText(*event.currency);
    // iapType is optional and sent only when given.
    const char* iapType = event.iapType ? ToText(*event.iapType) : nullptr;
    // The only plan with pending 4, and the only user-action plan that asks for flushNow.
    EventPlan plan = Plan("QmEventPayment", QmEventKind::Payment, 4, true);
    PropertiesNode& p = plan.properties;
    p.SetString("qm_order_id", event.orderId);
    p.SetString("qm_paid_platform", platform);
    p.SetString("qm_currency", currency);
    // Holds a value: the check above throws when result is empty.
    p.SetString("qm_result", ToText(*event.result));
    p.SetNumber("qm_paid_amount", static_cast<double>(event.paidAmount));
    p.SetNumber("qm_original_amount", static_cast<double>(event.originalAmount));
    OptionalText(p, "qm_suit_id", event.suitId);
    if (iapType) p.SetString("qm_iap_type", iapType);
    OptionalText(p, "qm_subitem", event.subitem);
    OptionalText(p, "qm_sku", event.sku);
    OptionalText(p, "qm_voucher_id", event.voucherId);
    OptionalText(p, "qm_used_voucher_id", event.usedVoucherId);
    OptionalInt(p, "qm_campaign_code", event.campaignCode);
    PositiveNumber(p, "qm_cur_original_amount", event.curOriginalAmount);
    PositiveNumber(p, "qm_cur_paid_amount", event.curPaidAmount);
    OptionalText(p, "qm_cashier_name", event.cashierName);
    OptionalText(p, "qm_cashier_title", event.cashierTitle);
    FirstTime(p);
    return plan;
}

EventPlan UninstallEvent(const std::string& reason) {
    // Nothing is required; an empty reason gives a plan with no properties at all, not even
    // $is_first_time.
    EventPlan plan = Plan("QmEventUninstall", QmEventKind::Uninstall, 0, true);
    OptionalText(plan.properties, "qm_uninstall_reason", reason);
    return plan;
}

EventPlan CrashEvent(const std::string& reason) {
    EventPlan plan = Plan("AppCrashed", QmEventKind::Crashed, 0, true);
    // Only the crash plan turns takesContext off; its name and property key also lack the qm_
    // prefix.
    plan.takesContext = false;
    OptionalText(plan.properties, "app_crashed_reason", reason);
    return plan;
}

EventPlan UpdateEvent(const QmEventUpdate& event) {
    const char* op = ToText(event.op);
    EventPlan plan = Plan("QmEventUpdate", QmEventKind::Update, 0, true);
    PropertiesNode& p = plan.properties;
    // UpdateCheck always sends qm_update_result, empty when no result was given; the two end ops
    // require both result and elapsed; any other op carries only qm_update_op.
    switch (event.op) {
    case QmUpdateOp::UpdateCheck:
        p.SetString("qm_update_result", event.result ? ToText(*event.result) : "");
        break;
    case QmUpdateOp::DownloadEnd:
    case QmUpdateOp::UpgrateEnd:
        Require(event.result.has_value(), "Unknown updateResultInfo info", "trackUpdate", __LINE__);
        p.SetString("qm_update_result", ToText(*event.result));
        Require(event.elapsed.has_value(), "invalid elapsed info", "trackUpdate", __LINE__);
        p.SetNumber("qm_elapsed", static_cast<double>(*event.elapsed));
        // Only a finished upgrade is marked first-time.
        if (event.op == QmUpdateOp::UpgrateEnd) FirstTime(p);
        break;
    default:
        break;
    }
    p.SetString("qm_update_op", op);
    return plan;
}

EventPlan AppOpenNotificationEvent(const QmAppOpenNotification* notification) {
    // Takes a pointer, so null is a checked case; the plan id, plan type and title are required,
    // the other $sf_ texts optional.
    Require(notification != nullptr, "&appOpenNotification is nullptr", "trackAppOpenNotification", __LINE__);
    const QmAppOpenNotification& n = *notification;
    Require(!n.planId.empty(), "planID is emptry", "trackAppOpenNotification", __LINE__);
    Require(!n.planType.empty(), "planType is emptry", "trackAppOpenNotification", __LINE__);
    Require(!n.msgTitle.empty(), "msgTitle is emptry", "trackAppOpenNotification", __LINE__);
    // Pending 0 like the task plan, and no flushNow.
    EventPlan plan = Plan("AppOpenNotification", QmEventKind::AppOpenNotification, 0, false);
    PropertiesNode& p = plan.properties;
    p.SetString("$sf_msg_title", n.msgTitle);
    p.SetString("$sf_plan_id", n.planId);
    p.SetString("$sf_plan_type", n.planType);
    OptionalText(p, "$sf_msg_content", n.msgContent);
    OptionalText(p, "$sf_link_url", n.linkUrl);
    OptionalText(p, "$sf_audience_id", n.audienceId);
    OptionalText(p, "$sf_plan_strategy_id", n.planStrategyId);
    OptionalText(p, "$sf_strategy_unit_id", n.strategyUnitId);
    FirstTime(p);
    return plan;
}

}  // namespace quillmark::usage
