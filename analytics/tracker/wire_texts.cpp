/*
 * Maps each tracker enumeration to the text the collection service expects, using the enumerator's
 * integer value as an index into a per-type table of string literals. Every ToText except the
 * io-type one goes through Lookup, which throws QmException for an index outside its table, while
 * KindName returns an empty string instead. The returned pointers refer to string literals, so
 * callers may keep them for the program's whole run.
 */
#include "analytics/tracker/wire_texts.h"

#include <iterator>

#include "analytics/tracker/qm_exception.h"

namespace quillmark::usage {

namespace {

// N is taken from the table's own type, so each bound follows its table's length; position is the
// only link, so a table must list its texts in the enumeration's numbering. Example: a QmResult
// cast from 7 against 4 entries throws "Unknown task result [7]!".
template <typename Enum, size_t N>
const char* Lookup(const char* const (&texts)[N], Enum value, const char* unknownPrefix) {
    // Testing the signed value first makes a negative cast fail the check rather than wrap to a
    // huge size_t.
    const auto index = static_cast<int32_t>(value);
    if (index >= 0 && static_cast<size_t>(index) < N) return texts[index];
    throw QmException(unknownPrefix + std::to_string(index) + "]!", kTrackerSource, "toString", __LINE__);
}

}  // namespace

const char* ToText(QmResult value) {
    static const char* const texts[] = {"Success", "Cancelled", "Fail", "Unknown"};
    return Lookup(texts, value, "Unknown task result [");
}

const char* ToText(QmClickType value) {
    static const char* const texts[] = {"Button", "Banner", "Tutorial", "File", "Others"};
    return Lookup(texts, value, "Unknown ClickType [");
}

const char* ToText(QmUserType value) {
    static const char* const texts[] = {"unknown", "mobilephone", "email",  "weixin", "qq",       "deviceid",
                                        "baidu",   "huawei",      "apple",  "quillmarkuserid", "google", "facebook"};
    return Lookup(texts, value, "Unknown user type [");
}

const char* ToText(QmIoType value) {
    static const char* const texts[] = {"Input", "Output"};
    // Same bound as Lookup, but the thrown message carries no index.
    const auto index = static_cast<int32_t>(value);
    if (index >= 0 && index < static_cast<int32_t>(std::size(texts))) return texts[index];
    throw QmException("the io type is invalid", kTrackerSource, "toString", __LINE__);
}

const char* ToText(QmCurrency value) {
    static const char* const texts[] = {"CNY", "USD", "EUR", "HKD", "TWD", "MOP",
                                        "SGD", "JPY", "KRW", "INR", "GBP"};
    return Lookup(texts, value, "Unknown currency [");
}

const char* ToText(QmPaidPlatform value) {
    static const char* const texts[] = {"Alipay",    "WeChatPay", "PayPal",   "Tenpay", "CIECC",
                                        "GooglePay", "HuaweiPay", "AppleIAP", "Paddle", "ChinaUnionPay"};
    return Lookup(texts, value, "Unknown paid platform [");
}

const char* ToText(QmIapType value) {
    static const char* const texts[] = {"Consumable", "NonConsumable", "AutoRenewable", "NonRenewable"};
    return Lookup(texts, value, "Unknown qmIapType [");
}

const char* ToText(QmUpdateOp value) {
    static const char* const texts[] = {"UpdateCheck", "DownloadStart", "DownloadEnd", "UpgrateStart",
                                        "UpgrateEnd"};
    return Lookup(texts, value, "Unknown QmUpdateOp [");
}

const char* ToText(QmUpdateResult value) {
    static const char* const texts[] = {"Success", "Cancelled", "Timeout", "Fail", "Latest", "Updateable"};
    return Lookup(texts, value, "Unknown QmUpdateResult [");
}

const char* ToText(QmEdition value) {
    static const char* const texts[] = {"china", "overseas"};
    return Lookup(texts, value, "Unknown edition [");
}

const char* KindName(QmEventKind kind) {
    static const char* const names[] = {"Activity", "PaLaunchPal", "Login",   "Click",  "View",
                                        "Cashier",  "Share",       "Task",    "File",   "Order",
                                        "Payment",  "Uninstall",   "Update",  "Crashed", "AppOpenNotification"};
    const auto index = static_cast<int32_t>(kind);
    // Bounded by kEventKindCount rather than the table's length; an unknown kind yields an empty
    // name, not an exception.
    return index >= 0 && index < kEventKindCount ? names[index] : "";
}

}  // namespace quillmark::usage
