#include "app/reports/usage_reports.h"

#include <mutex>
#include <utility>

#include "analytics/tracker/qm_exception.h"
#include "analytics/tracker/usage_tracker.h"
#include "app/settings/installer_config.h"
#include "utils/code_page.h"

namespace Reports {

namespace {

using namespace quillmark::usage;

std::string Utf8(const std::wstring& text) { return Utils::WideToMultiByte(text, Utils::kUtf8CodePage); }

// Never destroyed: reports may still arrive from workers while statics go away.
struct TrackerSlot {
    std::mutex lock;
    std::shared_ptr<UsageTracker> tracker;
};

TrackerSlot& Slot() {
    static auto* const slot = new TrackerSlot;
    return *slot;
}

std::shared_ptr<UsageTracker> TakeTracker() {
    TrackerSlot& slot = Slot();
    const std::lock_guard lock(slot.lock);
    return std::exchange(slot.tracker, nullptr);
}

// A tracker still held when the process ends (a switch turned reporting off, so the
// entry routine skipped the release) is shut down with the other static objects.
struct ReleaseAtExit {
    ~ReleaseAtExit() { TakeTracker().reset(); }
} releaseAtExit;

// Callers hold their own reference, so a release meanwhile cannot pull the tracker away
// under a report.
std::shared_ptr<UsageTracker> ReportingTracker() {
    if (!g_InstallerConfig.IsEnableAppUsage) return nullptr;
    TrackerSlot& slot = Slot();
    const std::lock_guard lock(slot.lock);
    return slot.tracker;
}

// The A/B group goes with the event when it is well formed; a malformed one is left
// out rather than losing the event.
QmContextProperties AbContext(const AbMap& abMap, QmEventKind kind) {
    QmContextProperties context;
    const auto ab = abMap.find(L"AB");
    if (ab == abMap.end()) return context;
    const std::string value = Utf8(ab->second);
    try {
        if (QmContextProperties::isValidABValue(value)) {
            context.setProperty(kAbPropertyName, value, {static_cast<int32_t>(kind)});
        }
    } catch (const QmException&) {
    }
    return context;
}

// Reports are fire-and-forget: nothing they meet may reach the installer.
template <typename Report>
void Send(Report&& report) noexcept {
    try {
        if (const std::shared_ptr<UsageTracker> tracker = ReportingTracker()) report(*tracker);
    } catch (...) {
    }
}

}  // namespace

void UsageInit() {
    if (!g_InstallerConfig.IsEnableAppUsage) return;
    const InstallerConfig& config = g_InstallerConfig;
    UsageTrackerInitInfo info;
    info.appName = Utf8(config.AppName + config.DlAppNameSuffix);
    info.appVersion = Utf8(config.AppVersion);
    info.appStore = Utf8(config.ExeName);
    info.dlappId = Utf8(config.AppName);
    info.dlappVersion = Utf8(config.DlAppVersion);
    info.edition = static_cast<int32_t>(QmEdition::China);
    info.serverUrl = Utf8(config.UsageServerUrl);
    std::shared_ptr<UsageTracker> tracker = CreateUsageTracker(info);
    TrackerSlot& slot = Slot();
    const std::lock_guard lock(slot.lock);
    slot.tracker = std::move(tracker);
}

void UsageRelease() {
    // The shutdown (uploads, saving) runs outside the slot's lock.
    TakeTracker().reset();
}

void UsageTrackTask(const std::wstring& name, float elapsedSeconds, const std::wstring& reason, AbMap abMap) {
    Send([&](UsageTracker& tracker) {
        QmEventTask task;
        task.name = Utf8(name);
        task.reason = Utf8(reason);
        task.elapsed = elapsedSeconds;
        task.result = QmResult::Success;
        tracker.trackTask(task, AbContext(abMap, QmEventKind::Task));
    });
}

void UsageTrackClick(AbMap abMap, const std::wstring& name) {
    Send([&](UsageTracker& tracker) {
        QmEventClick click;
        click.name = Utf8(name);
        click.clickType = QmClickType::Button;
        tracker.trackClick(click, AbContext(abMap, QmEventKind::Click));
    });
}

void UsageTrackView(AbMap abMap) {
    Send([&](UsageTracker& tracker) {
        QmEventView view;
        view.name = Utf8(L"安装中");
        tracker.trackView(view, AbContext(abMap, QmEventKind::View));
    });
}

void UsageTrackCrash() {
    Send([](UsageTracker& tracker) { tracker.trackCrash(Utf8(L"崩溃")); });
}

}  // namespace Reports
