/*
 * Declares the plain data records and enumerations that callers fill in for each kind of tracked
 * event, plus the user record. The records hold no logic: the event catalogue turns each into an
 * event name and properties, and QmEventKind chooses which context properties apply. Every
 * enumeration is 32-bit and numbered from 0 in the order written.
 */
#pragma once
// The typed records callers hand to the tracker. Texts are UTF-8; an optional field is
// either absent or holds a value.
#include <cstdint>
#include <optional>
#include <string>

namespace quillmark::usage {

// Indexes by which context properties are registered and looked up.
enum class QmEventKind : int32_t {
    // Each value is an index into the per-kind lists of QmContextProperties, so the values must
    // run from 0 without gaps.
    Activity = 0,
    PaLaunchPal = 1,
    Login = 2,
    Click = 3,
    View = 4,
    Cashier = 5,
    Share = 6,
    Task = 7,
    File = 8,
    Order = 9,
    Payment = 10,
    Uninstall = 11,
    Update = 12,
    Crashed = 13,
    AppOpenNotification = 14,
};
// Must stay one more than the highest kind, since it sizes the per-kind array and bounds the kind
// checks; a kind added without raising it would be refused.
inline constexpr int32_t kEventKindCount = 15;

// As with every enumeration here, inserting a member renumbers all the members after it.
enum class QmResult : int32_t { Success, Cancelled, Fail, Unknown };
enum class QmClickType : int32_t { Button, Banner, Tutorial, File, Others };
enum class QmUserType : int32_t {
    Unknown, MobilePhone, Email, Weixin, QQ, DeviceId, Baidu, Huawei, Apple, QuillmarkUserId, Google, Facebook
};
enum class QmIoType : int32_t { Input, Output };
enum class QmCurrency : int32_t { CNY, USD, EUR, HKD, TWD, MOP, SGD, JPY, KRW, INR, GBP };
enum class QmPaidPlatform : int32_t {
    Alipay, WeChatPay, PayPal, Tenpay, CIECC, GooglePay, HuaweiPay, AppleIAP, Paddle, ChinaUnionPay
};
enum class QmIapType : int32_t { Consumable, NonConsumable, AutoRenewable, NonRenewable };
enum class QmUpdateOp : int32_t { UpdateCheck, DownloadStart, DownloadEnd, UpgrateStart, UpgrateEnd };
enum class QmUpdateResult : int32_t { Success, Cancelled, Timeout, Fail, Latest, Updateable };
enum class QmEdition : int32_t { China, Overseas };

struct QmEventClick {
    std::string aname;
    std::string name;
    QmClickType clickType = QmClickType::Others;
    std::string title;
    std::string module;
    std::string position;
    // An unset index stays absent rather than reading as 0.
    std::optional<int32_t> tabIndex;
    std::string tabName;
    std::optional<int32_t> bannerIndex;
    std::string bannerName;
};

struct QmEventView {
    std::string aname;
    std::string name;
    std::string title;
    std::string position;
};

struct QmEventCashier {
    std::string cashierName;
    std::string cashierTitle;
    std::string subitem;
};

struct QmEventShare {
    std::string aname;
    std::string channel;
    std::string position;
    std::string sharedName;
    std::optional<QmResult> result;
};

struct QmEventTask {
    std::string aname;
    std::string name;
    std::string reason;
    std::optional<float> elapsed;  // seconds
    std::optional<QmResult> result;
};

struct QmEventFile {
    std::string aname;
    std::string name;
    std::optional<QmIoType> io;
    std::string ext;
    // size, fps and bps are floats and the other measures are whole numbers; each stays absent
    // until set.
    std::optional<float> size;
    std::optional<int32_t> duration;
    std::optional<float> fps;
    std::optional<float> bps;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<int32_t> depth;
    std::optional<QmResult> result;
};

struct QmEventOrder {
    std::string orderId;
    std::string subitem;
    std::string sku;
    std::string suitId;
    std::optional<QmCurrency> currency;
    // Amounts are plain floats defaulting to 0, not optional, so an amount never set looks the
    // same as one of 0.
    float originalAmount = 0;
    std::string voucherId;
    float paidAmount = 0;
    std::string cashierName;
    std::string cashierTitle;
    std::optional<int32_t> campaignCode;
    float curOriginalAmount = 0;
    float curPaidAmount = 0;
};

// The same amount rule as the order record applies: the four float amounts default to 0.
struct QmEventPayment {
    std::string orderId;
    std::string subitem;
    std::string sku;
    std::optional<QmCurrency> currency;
    float originalAmount = 0;
    std::optional<int32_t> campaignCode;
    std::string voucherId;
    std::string usedVoucherId;
    float paidAmount = 0;
    std::string suitId;
    std::string cashierName;
    std::string cashierTitle;
    std::optional<QmPaidPlatform> paidPlatform;
    std::optional<QmResult> result;
    std::optional<QmIapType> iapType;
    float curOriginalAmount = 0;
    float curPaidAmount = 0;
};

struct QmEventUpdate {
    // Only op has a default; result and elapsed start absent.
    QmUpdateOp op = QmUpdateOp::UpdateCheck;
    std::optional<QmUpdateResult> result;
    std::optional<float> elapsed;
};

// Every field is text and may be left empty.
struct QmAppOpenNotification {
    std::string msgTitle;
    std::string msgContent;
    std::string linkUrl;
    std::string planId;
    std::string audienceId;
    std::string planStrategyId;
    std::string planType;
    std::string strategyUnitId;
};

// Seconds since 1970; negative when absent.
struct QmUser {
    std::string userId;
    std::string userName;
    QmUserType userType = QmUserType::Unknown;
    std::string nickname;
    std::string portrait;
    std::string mobilephone;
    std::string email;
    std::string weixin;
    std::string qq;
    std::string did;
    int64_t created = -1;
    int64_t lastLogin = -1;
    std::string lastIp;
    int32_t vipLevel = 0;
    int64_t vipEndDate = -1;
};

}  // namespace quillmark::usage
