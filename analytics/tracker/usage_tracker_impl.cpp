/*
 * Sets up and runs the tracker. init checks the app fields, loads the saved identity, opens the
 * event log and starts the SDK; events reach the SDK through Send only once ownsSdk_ is set. Each
 * track call builds a property set, applies the caller's context, hands it to the SDK and raises
 * the pending count, then ScheduleFlush uploads on the calling thread or posts the work to
 * flushWorker_. identityLock_ guards the identity fields that login, payment, locale and shutdown
 * share, and flushLock_ lets one upload run at a time.
 */
#include "analytics/tracker/usage_tracker_impl.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "analytics/sdk/record_sender.h"
#include "analytics/sdk/sdk.h"
#include "analytics/tracker/identity_store.h"
#include "analytics/tracker/machine_description.h"
#include "analytics/tracker/profile_updates.h"
#include "analytics/tracker/qm_exception.h"
#include "analytics/tracker/usage_tracker_wrapper.h"
#include "analytics/tracker/wire_texts.h"

namespace quillmark::usage {

namespace {

using usage_analytics::PropertiesNode;
using usage_analytics::Sdk;

// Upper bound on FlushAll calls per flush step and at shutdown; both loops stop once pending drops
// to 0.
constexpr int kFlushAttempts = 3;
constexpr char kInstallSource[] = "android_id=123##imei=1234##mac=123";

// Milliseconds since the system clock's epoch, the value the profile date fields carry.
int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Stamps one shared time into all three visit-date profile fields.
void UpdateVisitDates() {
    const ProfileDateTime now{NowMilliseconds()};
    UpdateProfile("$first_visit_time", now);
    UpdateProfile("qm_first_visit_date", now);
    UpdateProfile("qm_last_visit_date", now);
}

void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

UsageTrackerImpl::UsageTrackerImpl(const UsageTrackerInitInfo& info)
    : serverUrl_(info.serverUrl),
      appName_(info.appName),
      appVersion_(info.appVersion),
      appStore_(info.appStore),
      dlappId_(info.dlappId),
      dlappVersion_(info.dlappVersion),
      logFilePath_(info.logFilePath),
      edition_(info.edition),
      context_(std::make_unique<TrackerContext>()) {}

void UsageTrackerImpl::init() {
    // Each check throws with its own line, so init stops at the first failure and ownsSdk_ stays
    // false.
    auto fail = [](const char* message, int line) { throw QmException(message, kTrackerSource, "init", line); };
    if (appName_.empty()) fail("appName is empty", __LINE__);
    if (appVersion_.empty()) fail("appVersion is empty", __LINE__);
    if (appStore_.empty()) fail("appStore is empty", __LINE__);
    context_->pending = 0;
    // A data folder that cannot be created costs the saved identity (a new id each run)
    // and the kept records, not the reports themselves.
    ResolveFiles(*context_, appName_);
    // An empty URL takes the default before it is compared with the URL the saved ids were last
    // used with.
    if (serverUrl_.empty()) serverUrl_ = kDefaultServerUrl;
    {
        // Identity is loaded and matched to the URL under the same lock that login, payment and
        // shutdown take.
        const std::lock_guard lock(identityLock_);
        LoadIdentity(*context_);
        ReconcileServerUrl(*context_, serverUrl_);
    }
    // With appName "Editor" the default is "<dataDirectory>Editor_QMSLog.txt"; dataDirectory
    // already ends with a backslash.
    if (logFilePath_.empty()) logFilePath_ = context_->dataDirectory + appName_ + "_QMSLog.txt";
    // The logger exists from here on even if the SDK start below fails; a tracker whose init
    // stopped at an empty app field has none, and the wrapper prints failures only when it exists.
    trackLogger_ = std::make_unique<NativeTrackLogger>();
    trackLogger_->open(logFilePath_);

    // Records that could not be sent wait in this file for the next run.
    const std::string stagingFile = context_->dataDirectory + appName_ + "_QMSRecords.txt";
    const bool loggedIn = context_->isLogined;
    // A logged-in user starts the SDK under the user id; anyone else starts it under the saved
    // distinct id.
    if (!Sdk::Init(stagingFile, serverUrl_, loggedIn ? context_->userId : context_->distinctId, loggedIn)) {
        fail("usage_analytics::Sdk::Init is failed", __LINE__);
    }
    // Only from here on do Send, ScheduleFlush, setLocale and the destructor reach the SDK.
    ownsSdk_ = true;
    RegisterPresetSuperProperties();
    WriteInstallRecord(*context_, appName_, appVersion_, appStore_);
}

UsageTrackerImpl::~UsageTrackerImpl() {
    // Deferred steps may still count records or upload; none may run past this point.
    flushWorker_.Stop();
    {
        const std::lock_guard lock(identityLock_);
        WriteIdentity(*context_);
    }
    if (ownsSdk_) {
        // No pause between attempts; a success sets pending to 0 and ends the loop, and Shutdown
        // runs whatever the outcome.
        for (int attempt = 0; attempt < kFlushAttempts && context_->pending > 0; ++attempt) {
            if (Sdk::FlushAll()) context_->pending = 0;
        }
        Sdk::Shutdown();
    }
    context_.reset();
    if (trackLogger_) trackLogger_->close();
}

// Registers the properties attached to every later event, then the locale ones; init calls it only
// after Sdk::Init succeeded.
void UsageTrackerImpl::RegisterPresetSuperProperties() {
    PropertiesNode properties;
    properties.SetString("qm_app_id", appName_);
    properties.SetString("$app_version", appVersion_);
    properties.SetString("$app_id", appName_);
    properties.SetString("qm_app_store", appStore_);
    // edition_ is the raw int from the init record, cast to QmEdition for its text.
    properties.SetString("qm_edition", ToText(static_cast<QmEdition>(edition_)));
    if (!dlappId_.empty()) properties.SetString("qm_dlapp_id", dlappId_);
    if (!dlappVersion_.empty()) properties.SetString("qm_dlapp_version", dlappVersion_);
    properties.SetString("qm_app_platform", "Windows");
    properties.SetString("qm_track_type", "Client");
    properties.SetString("qm_sdk_version", "3.3.8");
    properties.SetString("qm_sdk", "WindowsCPP");
    properties.SetString("$os", kOsName);
    properties.SetString("$os_version", GetOsVersionText());
    properties.SetNumber("$screen_height", static_cast<int32_t>(::GetSystemMetrics(SM_CYSCREEN)));
    properties.SetNumber("$screen_width", static_cast<int32_t>(::GetSystemMetrics(SM_CXSCREEN)));
    {
        const std::lock_guard lock(identityLock_);
        // Added only when the saved identity has a user; trackLogin registers qm_user_id itself on
        // the first login.
        if (!context_->userId.empty()) properties.SetString("qm_user_id", context_->userId);
    }
    Sdk::RegisterSuperProperties(properties);
    RegisterLocale();
}

// "zh_CN" splits at 2 into locale "zh_CN", language "zh", country "CN". A locale with no
// underscore, or one starting with it, leaves language empty, so the user's own locale texts are
// used instead.
void UsageTrackerImpl::RegisterLocale() {
    LocaleTexts texts;
    {
        const std::lock_guard lock(identityLock_);
        const std::string& locale = context_->locale;
        const size_t separator = locale.find('_');
        if (separator != std::string::npos && separator > 0) {
            texts = {locale, locale.substr(0, separator), locale.substr(separator + 1)};
        }
    }
    if (texts.language.empty()) texts = UserLocaleTexts();
    PropertiesNode properties;
    properties.SetString("qm_l10n_locale", texts.locale);
    properties.SetString("qm_l10n_language", texts.language);
    properties.SetString("qm_l10n_country", texts.country);
    Sdk::RegisterSuperProperties(properties);
}

// Shared path for catalogue events: the plan is built, and so the event checked, before this runs,
// but after a failed set-up nothing goes to the SDK.
void UsageTrackerImpl::Send(EventPlan plan, const QmContextProperties* context) {
    if (!ownsSdk_) return;  // set-up failed: the record was checked, nothing more
    // context is null only from trackCrash; plans with takesContext false ignore it.
    if (context && plan.takesContext) context->applyTo(plan.kind, plan.properties);
    Sdk::Track(plan.name, plan.properties);
    // A plan with pending 2 raises 0 to 2; a flush-now step then uploads and sets it back to 0, or
    // leaves 2 after three failed attempts until a later flush or shutdown.
    context_->pending += plan.pending;
    ScheduleFlush(plan.flushNow);
}

void UsageTrackerImpl::ScheduleFlush(bool flushNow) {
    if (!ownsSdk_) return;
    // Runs the step on the caller's thread only when the previous send succeeded and, for an
    // upload, no other upload holds flushLock_. Otherwise the step goes to flushWorker_, where it
    // waits for the lock.
    if (usage_analytics::LastSendSucceeded() && RunFlushStep(flushNow, false)) return;
    ::OutputDebugStringA("[Usage] Sending messages asynchronously\n");
    flushWorker_.Post([this, flushNow] { RunFlushStep(flushNow, true); });
}

// A counting step always returns true, so it reaches the worker only when the last send failed.
bool UsageTrackerImpl::RunFlushStep(bool flushNow, bool mayWait) {
    if (!flushNow) {
        // Only counting: it must not queue behind an upload, so it takes no lock.
        SleepOneMillisecond();
        ++context_->pending;
        return true;
    }
    std::unique_lock lock(flushLock_, std::defer_lock);
    if (mayWait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return false;  // another upload runs; the worker takes this one over
    }
    // Pauses 1 ms after each failed attempt; pending is left unchanged if all three fail.
    for (int attempt = 0; attempt < kFlushAttempts && context_->pending > 0; ++attempt) {
        if (Sdk::FlushAll()) {
            context_->pending = 0;
            break;
        }
        SleepOneMillisecond();
    }
    return true;
}

// Built by hand rather than from the catalogue. It sends the activity record, then writes visit
// dates and app details to the user profile and asks for an immediate upload.
void UsageTrackerImpl::trackActivity(const QmContextProperties& context) {
    PropertiesNode properties;
    context.applyTo(QmEventKind::Activity, properties);
    // Set after applyTo, so these app fields replace any the context supplied.
    if (!appStore_.empty()) properties.SetString("qm_app_store", appStore_);
    if (!appName_.empty()) {
        properties.SetString("qm_app_id", appName_);
        properties.SetString("$app_id", appName_);
    }
    if (!appVersion_.empty()) properties.SetString("$app_version", appVersion_);
    properties.SetString("$ios_install_source", kInstallSource);
    const std::string userAgent = GetUserAgent();
    if (!userAgent.empty()) properties.SetString("$user_agent", userAgent);
    properties.SetBool("$is_first_time", true);
    const std::string osVersion = GetOsVersionText();
    properties.SetString("$os", kOsName);
    properties.SetString("$os_version", osVersion);
    Sdk::TrackActivity(properties);

    UpdateVisitDates();
    UpdateProfile("qm_os", std::string(kOsName));
    UpdateProfile("qm_os_version", osVersion);
    UpdateProfile("qm_app_store", appStore_);
    UpdateProfile("qm_app_platform", std::string("Windows"));
    UpdateProfile("qm_last_app_id", appName_);
    UpdateProfile("qm_last_app_version", appVersion_);
    UpdateProfile("$ios_install_source", std::string(kInstallSource));
    // Only a count above 0 matters, so this makes the flush-now step below try an upload.
    context_->pending += 9;
    ScheduleFlush(true);
}

void UsageTrackerImpl::trackLaunch(const QmContextProperties& context) {
    PropertiesNode properties;
    context.applyTo(QmEventKind::PaLaunchPal, properties);
    Sdk::Track("QmEventLaunch", properties);
    bool hasUser;
    {
        // Read under identityLock_ because trackLogin sets userId from whichever thread calls it.
        const std::lock_guard lock(identityLock_);
        hasUser = !context_->userId.empty();
    }
    if (hasUser) {
        UpdateVisitDates();
        context_->pending += 4;
    }
    ScheduleFlush(true);
}

void UsageTrackerImpl::trackLogin(const QmUser& user, bool succeeded, const std::string& reason,
                                  const QmContextProperties& context) {
    const char* userType = ToText(user.userType);
    PropertiesNode properties;
    if (!user.userId.empty()) {
        properties.SetString("qm_user_id", user.userId);
        properties.SetString("qm_login_id", user.userId);
        properties.SetBool("$is_first_time", true);
    }
    properties.SetString("qm_type", userType);
    properties.SetString("qm_result", succeeded ? "Success" : "Fail");
    if (!reason.empty()) properties.SetString("qm_reason", reason);
    context.applyTo(QmEventKind::Login, properties);
    Sdk::Track("QmEventLogin", properties);
    // Only a login that names a user changes identity. A repeat login keeps the first user and
    // distinct id and updates just vipLevel; every such login saves the identity.
    if (!user.userId.empty()) {
        const std::lock_guard lock(identityLock_);
        context_->vipLevel = user.vipLevel;
        if (!context_->isLogined || context_->userId.empty()) {
            Sdk::Login(user.userId);
            context_->isLogined = true;
            context_->userId = user.userId;
            context_->distinctId = user.userId;
            PropertiesNode userProperty;
            userProperty.SetString("qm_user_id", user.userId);
            Sdk::RegisterSuperProperties(userProperty);
        }
        WriteIdentity(*context_);
    }
    ScheduleFlush(true);
}

void UsageTrackerImpl::trackClick(const QmEventClick& event, const QmContextProperties& context) {
    Send(ClickEvent(event), &context);
}

void UsageTrackerImpl::trackView(const QmEventView& event, const QmContextProperties& context) {
    Send(ViewEvent(event), &context);
}

void UsageTrackerImpl::trackCashier(const QmEventCashier& event, const QmContextProperties& context) {
    Send(CashierEvent(event), &context);
}

void UsageTrackerImpl::trackShare(const QmEventShare& event, const QmContextProperties& context) {
    Send(ShareEvent(event), &context);
}

void UsageTrackerImpl::trackTask(const QmEventTask& event, const QmContextProperties& context) {
    Send(TaskEvent(event), &context);
}

void UsageTrackerImpl::trackFile(const QmEventFile& event, const QmContextProperties& context) {
    Send(FileEvent(event), &context);
}

void UsageTrackerImpl::trackOrder(const QmEventOrder& event, const QmContextProperties& context) {
    Send(OrderEvent(event), &context);
}

void UsageTrackerImpl::trackPayment(const QmEventPayment& event, const QmContextProperties& context) {
    // Same flow as Send, plus profile updates for paid count, amount and paid dates; a successful
    // payment also sets vipLevel to 1 and saves the identity.
    EventPlan plan = PaymentEvent(event);
    context.applyTo(plan.kind, plan.properties);
    Sdk::Track(plan.name, plan.properties);
    const ProfileDateTime now{NowMilliseconds()};
    UpdateProfile("qm_paid_count", int32_t{1});
    UpdateProfile("qm_consumption", static_cast<double>(event.paidAmount));
    UpdateProfile("qm_first_paid_date", now);
    UpdateProfile("qm_last_paid_date", now);
    if (event.result == QmResult::Success) {
        const std::lock_guard lock(identityLock_);
        context_->vipLevel = 1;
        WriteIdentity(*context_);
    }
    context_->pending += plan.pending;
    ScheduleFlush(plan.flushNow);
}

void UsageTrackerImpl::trackUninstall(const std::string& reason, const QmContextProperties& context) {
    Send(UninstallEvent(reason), &context);
}

void UsageTrackerImpl::trackCrash(const std::string& reason) { Send(CrashEvent(reason), nullptr); }

void UsageTrackerImpl::trackUpdate(const QmEventUpdate& event, const QmContextProperties& context) {
    Send(UpdateEvent(event), &context);
}

void UsageTrackerImpl::trackAppOpenNotification(const QmAppOpenNotification* notification,
                                                const QmContextProperties& context) {
    Send(AppOpenNotificationEvent(notification), &context);
}

void UsageTrackerImpl::setLocale(const std::string& locale) {
    {
        const std::lock_guard lock(identityLock_);
        context_->locale = locale;
    }
    // If set-up failed, the locale is only stored and nothing is registered.
    if (ownsSdk_) RegisterLocale();
}

std::string UsageTrackerImpl::getPrimaryDistinctId() {
    const std::lock_guard lock(identityLock_);
    return context_->primaryDistinctId;
}

// init's exception is swallowed, so the caller always gets a wrapper around the implementation,
// however far init got.
std::shared_ptr<UsageTracker> CreateUsageTracker(const UsageTrackerInitInfo& info) {
    auto implementation = std::make_unique<UsageTrackerImpl>(info);
    try {
        implementation->init();
    } catch (...) {
        // A tracker that could not be set up still answers every call, sending nothing.
    }
    return std::make_shared<UsageTrackerWrapper>(std::move(implementation));
}

}  // namespace quillmark::usage
