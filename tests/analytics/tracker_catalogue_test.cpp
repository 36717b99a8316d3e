// What each typed record becomes, and what it is refused for: no collector needed, the
// records' property sets are read back as JSON.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analytics/tracker/event_catalogue.h"
#include "analytics/tracker/os_version_text.h"
#include "analytics/tracker/qm_context_properties.h"
#include "analytics/tracker/qm_exception.h"
#include "analytics/tracker/wire_texts.h"
#include "tests/analytics/staged_records.h"

namespace {

using namespace quillmark::usage;
using AnalyticsTests::ParseJson;

// Returns the text of the QmException the call raised, or "(nothing raised)" when it returns
// normally, so a missing refusal shows up as a wrong message. Any other exception type is not
// caught and fails the test on its own.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const QmException& error) {
        return error.what();
    }
    return "(nothing raised)";
}

// A case has a label for the failure output, a lambda that builds one invalid record, and the
// message it must raise.
struct RejectCase {
    const char* name;
    std::function<void()> build;
    const char* message;
};

// PaymentEvent accepts this payment below, so each reject case can break one field of an otherwise
// valid payment.
QmEventPayment GoodPayment() {
    QmEventPayment payment;
    payment.orderId = "order-1";
    payment.paidAmount = 10;
    payment.originalAmount = 12;
    payment.result = QmResult::Success;
    payment.paidPlatform = QmPaidPlatform::Alipay;
    payment.currency = QmCurrency::CNY;
    return payment;
}

// Likewise, OrderEvent accepts this order, so each order case changes just the field under test.
QmEventOrder GoodOrder() {
    QmEventOrder order;
    order.suitId = "suit-1";
    order.currency = QmCurrency::USD;
    order.originalAmount = 5;
    order.paidAmount = 4;
    return order;
}

TEST(EventCatalogue, InvalidRecordsAreRefusedWithTheirMessages) {
    const RejectCase cases[] = {
        {"task without name", [] { TaskEvent({}); }, "qmEventTask.name is empty"},
        {"click without name", [] { ClickEvent({}); }, "qmEventClick.name is empty"},
        {"view without name", [] { ViewEvent({}); }, "qmEventView.name is empty"},
        {"cashier without name", [] { CashierEvent({}); }, "qmEventCashier.qm_cashier_name is empty"},
        {"file without aname", [] { FileEvent({}); }, "qmEventFile.aname is empty"},
        {"share with result 5",
         [] {
             QmEventShare share;
             // A cast to a value with no enumerator reaches the unknown-value branch, whose
             // message shows the raw number.
             share.result = static_cast<QmResult>(5);
             ShareEvent(share);
         },
         "Unknown task result [5]!"},
        {"order without suit", [] { OrderEvent({}); }, "qmEventOrder.qmSuitId is empty"},
        {"order without currency",
         [] {
             QmEventOrder order = GoodOrder();
             // currency is optional, and reset() leaves it empty so that the null check fires.
             order.currency.reset();
             OrderEvent(order);
         },
         "qmEventOrder.qmCurrency is nullptr"},
        {"order with original amount 0",
         [] {
             QmEventOrder order = GoodOrder();
             order.originalAmount = 0;
             // An original amount of 0 is refused with this message.
             OrderEvent(order);
         },
         "qmEventOrder.originalAmount is less than zero"},
        {"payment without order id", [] { PaymentEvent({}); }, "qmEventPayment.qmOrderId is empty"},
        {"payment of -1",
         [] {
             QmEventPayment payment = GoodPayment();
             payment.paidAmount = -1;
             PaymentEvent(payment);
         },
         "paidAmount = -1.000000 is invalid"},
        {"payment cancelled",
         [] {
             QmEventPayment payment = GoodPayment();
             payment.result = QmResult::Cancelled;
             PaymentEvent(payment);
         },
         "qmEventPayment.result is invalid"},
        {"payment without platform",
         [] {
             QmEventPayment payment = GoodPayment();
             payment.paidPlatform.reset();
             PaymentEvent(payment);
         },
         "qmEventPayment.paidPlatform is nullptr"},
        {"update DownloadEnd without elapsed",
         [] {
             QmEventUpdate update;
             update.op = QmUpdateOp::DownloadEnd;
             update.result = QmUpdateResult::Success;
             UpdateEvent(update);
         },
         "invalid elapsed info"},
        {"update op 7",
         [] {
             QmEventUpdate update;
             update.op = static_cast<QmUpdateOp>(7);
             UpdateEvent(update);
         },
         "Unknown QmUpdateOp [7]!"},
        {"notification absent", [] { AppOpenNotificationEvent(nullptr); }, "&appOpenNotification is nullptr"},
        {"notification without plan id",
         [] {
             QmAppOpenNotification notification;
             AppOpenNotificationEvent(&notification);
         },
         "planID is emptry"},
        {"file with io 2",
         [] {
             QmEventFile file;
             file.aname = "a";
             file.io = static_cast<QmIoType>(2);
             FileEvent(file);
         },
         "the io type is invalid"},
    };
    // Streaming c.name labels which case failed while the loop goes on through the rest.
    for (const RejectCase& c : cases) EXPECT_EQ(MessageOf(c.build), c.message) << c.name;
}

TEST(EventCatalogue, TaskCarriesWhatIsGivenAndLeavesOutTheRest) {
    const struct {
        const char* name;
        QmEventTask task;
        const char* json;
    } cases[] = {
        {"installer's task, elapsed 0 kept",
         {"", "安装成功", "", 0.0f, QmResult::Success},
         R"({"$is_first_time":true,"qm_task_elapsed":0,"qm_task_name":"安装成功","qm_task_result":"Success"})"},
        {"reason given",
         {"", "t", "why", 1.5f, QmResult::Fail},
         R"({"$is_first_time":true,"qm_reason":"why","qm_task_elapsed":1.5,"qm_task_name":"t","qm_task_result":"Fail"})"},
        {"result Unknown left out, no elapsed",
         {"a", "t", "", std::nullopt, QmResult::Unknown},
         R"({"$is_first_time":true,"qm_aname":"a","qm_task_name":"t"})"},
    };
    for (const auto& c : cases) {
        const EventPlan plan = TaskEvent(c.task);
        EXPECT_EQ(plan.name, "QmEventTask");
        // The expected strings list keys in sorted order, so the whole JSON text is compared. An
        // elapsed of 0.0f is written as 0, while nullopt leaves qm_task_elapsed out. A result of
        // Unknown is left out as well, and an empty reason gives no qm_reason.
        EXPECT_EQ(plan.properties.ToJson(), c.json) << c.name;
        EXPECT_EQ(plan.kind, QmEventKind::Task);
        EXPECT_EQ(plan.pending, 0);
        EXPECT_FALSE(plan.flushNow);
    }
}

TEST(EventCatalogue, KindsPendingAndFlushPerOperation) {
    QmEventClick click;
    click.name = "立即安装";
    const EventPlan clickPlan = ClickEvent(click);
    // A click with no type set is written with qm_click_type "Others".
    EXPECT_EQ(clickPlan.properties.ToJson(), R"({"$is_first_time":true,"qm_click_type":"Others","qm_name":"立即安装"})");
    const struct {
        const char* name;
        EventPlan plan;
        const char* eventName;
        QmEventKind kind;
        int pending;
        bool flushNow;
        bool takesContext;
    } cases[] = {
        {"click", ClickEvent(click), "QmEventClick", QmEventKind::Click, 1, false, true},
        {"view", ViewEvent({"", "安装中", "", ""}), "QmEventView", QmEventKind::View, 1, false, true},
        {"crash", CrashEvent("崩溃"), "AppCrashed", QmEventKind::Crashed, 0, true, false},
        {"uninstall", UninstallEvent(""), "QmEventUninstall", QmEventKind::Uninstall, 0, true, true},
        {"payment", PaymentEvent(GoodPayment()), "QmEventPayment", QmEventKind::Payment, 4, true, true},
        {"order", OrderEvent(GoodOrder()), "QmEventOrder", QmEventKind::Order, 1, false, true},
    };
    // The operations differ per row. Payment has 4 pending and flushes at once. Crash and
    // uninstall flush at once with nothing pending. Crash alone takes no context properties.
    for (const auto& c : cases) {
        EXPECT_EQ(c.plan.name, c.eventName) << c.name;
        EXPECT_EQ(c.plan.kind, c.kind) << c.name;
        EXPECT_EQ(c.plan.pending, c.pending) << c.name;
        EXPECT_EQ(c.plan.flushNow, c.flushNow) << c.name;
        EXPECT_EQ(c.plan.takesContext, c.takesContext) << c.name;
    }
    // A crash's properties hold only the reason, without the $is_first_time key the other events
    // carry.
    EXPECT_EQ(CrashEvent("崩溃").properties.ToJson(), R"({"app_crashed_reason":"崩溃"})");
    // The payment's JSON is parsed and only one key is read, so the check does not depend on the
    // other fields.
    EXPECT_EQ(ParseJson(PaymentEvent(GoodPayment()).properties.ToJson())["qm_paid_platform"], "Alipay");
}

TEST(ContextProperties, AbValueRules) {
    for (const char* valid : {"IN", "A", "B7", "ZZ9"}) {
        EXPECT_TRUE(QmContextProperties::isValidABValue(valid)) << valid;
    }
    // An empty value returns false rather than throwing, unlike the invalid values below.
    EXPECT_FALSE(QmContextProperties::isValidABValue(""));
    const struct {
        const char* value;
        const char* message;
    } invalid[] = {
        {"in", "First char is not in A to Z"},
        {"A-", "second char is not in A to Z and 0 to 9"},
        {"AB_", "third char is not in A to Z and 0 to 9"},
        {"ABCD", "value's length is great than 3."},
    };
    for (const auto& c : invalid) {
        // Each invalid value throws with the first rule it breaks. For example, "A-" passes the
        // first character and fails at the second.
        EXPECT_EQ(MessageOf([&] { QmContextProperties::isValidABValue(c.value); }), c.message) << c.value;
    }
}

TEST(ContextProperties, RegisteredKindsOnlyAndOnce) {
    QmContextProperties context;
    context.setProperty(kAbPropertyName, "IN", {7});
    // Setting the same property name twice throws, even for the same value and kinds.
    EXPECT_EQ(MessageOf([&] { context.setProperty(kAbPropertyName, "IN", {7}); }), "Property[qmc_ab] already exist!");
    EXPECT_EQ(MessageOf([&] { context.setProperty("other", "x", {7, 15}); }), "QmEvent[15] overflow!");
    // Kind 7 now holds two properties, the ab value and "other".
    EXPECT_EQ(context.getEventProperties(7).size(), 2u) << "kind 7 was appended before 15 failed";
    // Reading kind 15 throws too, so 15 is past the kinds the context keeps.
    EXPECT_EQ(MessageOf([&] { context.getEventProperties(15); }), "QmEvent[15] overflow!");

    QmContextProperties abOnly;
    abOnly.setProperty(kAbPropertyName, "IN", {7});
    EventPlan task = TaskEvent({"", "t", "", 0.0f, QmResult::Success});
    // qmc_ab was registered for kind 7 alone. It reaches the task plan and not the click plan, so
    // only the task's kind is 7.
    abOnly.applyTo(task.kind, task.properties);
    EXPECT_EQ(ParseJson(task.properties.ToJson())["qmc_ab"], "IN");
    QmEventClick click;
    click.name = "c";
    EventPlan clickPlan = ClickEvent(click);
    abOnly.applyTo(clickPlan.kind, clickPlan.properties);
    EXPECT_FALSE(ParseJson(clickPlan.properties.ToJson()).isMember("qmc_ab"));
}

TEST(WireTexts, EnumerationsAndTheirUnknownValues) {
    // Wire texts may differ in case from the enumerator names, for example Overseas becomes
    // "overseas".
    EXPECT_STREQ(ToText(QmUserType::QuillmarkUserId), "quillmarkuserid");
    EXPECT_STREQ(ToText(QmPaidPlatform::ChinaUnionPay), "ChinaUnionPay");
    EXPECT_STREQ(ToText(QmUpdateOp::UpgrateEnd), "UpgrateEnd");
    EXPECT_STREQ(ToText(QmEdition::Overseas), "overseas");
    EXPECT_STREQ(KindName(QmEventKind::Crashed), "Crashed");
    const struct {
        std::function<void()> call;
        const char* message;
    } unknown[] = {
        {[] { ToText(static_cast<QmClickType>(5)); }, "Unknown ClickType [5]!"},
        {[] { ToText(static_cast<QmUserType>(-1)); }, "Unknown user type [-1]!"},
        {[] { ToText(static_cast<QmCurrency>(11)); }, "Unknown currency [11]!"},
        {[] { ToText(static_cast<QmIapType>(4)); }, "Unknown qmIapType [4]!"},
        {[] { ToText(static_cast<QmUpdateResult>(6)); }, "Unknown QmUpdateResult [6]!"},
        {[] { ToText(static_cast<QmEdition>(2)); }, "Unknown edition [2]!"},
    };
    for (const auto& c : unknown) EXPECT_EQ(MessageOf(c.call), c.message);
}

TEST(OsVersionText, TableRows) {
    const struct {
        OsFacts facts;
        // Each row lists major, minor and build, then two flags. The first flag turns "7-32" into
        // "7" and "Vista" into "Vista64". The second, at 5.2, separates "XP64" and "Server 2003
        // R2" from "Server 2003". Build 22000 gives "11" where 19045 gives "10", and a major with
        // no named row falls back to "12.3.4567".
        const char* text;
    } rows[] = {
        {{4, 9, 0, true, false}, "XP-"},
        {{5, 0, 0, false, false}, "2K"},
        {{5, 1, 0, false, false}, "XP"},
        {{5, 2, 0, true, true}, "XP64"},
        {{5, 2, 0, false, true}, "Server 2003 R2"},
        {{5, 2, 0, false, false}, "Server 2003"},
        {{5, 3, 0, false, false}, "XP+"},
        {{6, 0, 0, true, false}, "Vista64"},
        {{6, 0, 0, false, false}, "Vista"},
        {{6, 1, 0, true, false}, "7"},
        {{6, 1, 0, false, false}, "7-32"},
        {{6, 2, 0, false, false}, "8-32"},
        {{6, 3, 0, false, false}, "8.1"},
        {{6, 4, 0, true, false}, "8.1+"},
        {{10, 0, 19045, true, false}, "10"},
        {{10, 0, 22000, true, false}, "11"},
        {{10, 1, 0, true, false}, "11+"},
        {{12, 3, 4567, true, false}, "12.3.4567"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(OsVersionTextFor(row.facts), row.text) << row.facts.major << "." << row.facts.minor;
    }
    // The version text goes inside the user agent, followed by Win64 or Win32 as the flag says.
    EXPECT_EQ(UserAgentFor("10", true), "Mozilla/5.0(Windows 10; Win64;)");
    EXPECT_EQ(UserAgentFor("7-32", false), "Mozilla/5.0(Windows 7-32; Win32;)");
}

}  // namespace
