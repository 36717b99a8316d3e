// The window's reactions to the pipeline's status reports.
#include <windows.h>
#include <shellapi.h>

#include "app/localisation/ui_texts.h"
#include "app/main_window/installer_flow.h"
#include "app/main_window/installer_screen.h"
#include "app/settings/installer_config.h"
#include "pipeline/download_installer.h"
#include "pipeline/proxy_refusal.h"
#include "pipeline/status_callback.h"
#include "ui/core/skin_resources.h"
#include "utils/folders.h"

namespace {

// The bar value where the install share begins, matching 0.7 x 100 of the default download share;
// a failure at or past it resets the bar and its text.
constexpr int kInstallShareStart = 70;
constexpr wchar_t kFinishedBarImage[] = L"res\\mainWnd\\installPrg3.png";
// A start URL shorter than six characters is not opened.
constexpr size_t kShortestStartUrl = 6;
constexpr wchar_t kDetailLabel[] = L"progressDetailLb";
constexpr wchar_t kAnimation[] = L"progressAnLb";

}  // namespace

void InstallerFlow::OnStatus(const StatusRecord& record) {
    // Records arriving during a prompt are held with an empty type and replayed through PostStatus
    // in their original order once the prompt is answered.
    if (openPrompts_ > 0) {
        heldBack_.push_back({L"", 0, record});
        return;
    }
    // The record is stored and reported before the window reacts, so the handlers below see
    // report_ and state_ already updated.
    InstallRun::RecordStatus(state_, report_, record.code, record.value, record.text);
    usageReports_.OnStatus(record.code, record.value, record.text, pipeline_ ? pipeline_->GetPackagePath() : L"");
    // Recomputed for each record, so an out-of-range DownloadScale falls back to the default every
    // time.
    const double scale = InstallProgress::EffectiveDownloadScale(g_InstallerConfig.DownloadScale);
    switch (record.code) {
    case DL_CODE_START:
        StartDownloadDetail();
        break;
    case DL_CODE_PROGRESS:
        // A value of 0.5 with a scale of 0.7, for example, shows 35.
        ShowProgress(InstallProgress::DownloadPercent(record.value, scale));
        // Only records whose text parses to byte counts feed the meter and refresh the detail
        // line.
        if (const auto counts = InstallProgress::ParseByteCounts(record.text)) {
            downloadMeter_.OnBytes(screen_.NowMs(), *counts);
            ShowDownloadDetail();
        }
        break;
    case DL_CODE_SUCCESS:
        EndDownloadDetail();
        break;
    case DL_CODE_FAIL:
        EndDownloadDetail();
        OnDownloadFailed(record.text);
        break;
    case IST_CODE_PROGRESS:
        // installShare_ keeps its smoothed fraction across attempts, so a retry continues from
        // where the last attempt ended.
        ShowProgress(installShare_.Next(record.value, scale));
        break;
    case INSTALL_SUCCESS:
        OnInstallSucceeded();
        break;
    case IST_CODE_FAIL:
        OnInstallFailed(record);
        break;
    case IST_CODE_MESSAGE:
        // The package's own message is shown as a prompt, and later records wait behind it.
        Ask(Prompts::PackageMessage(record.text));
        break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        OnRemoverRefused();
        break;
    default:
        break;  // the folders, paths and delays went to the records above
    }
}

void InstallerFlow::ShowProgress(int percent) {
    using Localisation::Text;
    using Localisation::TextId;
    const std::wstring waiting = Text(TextId::InstallingPattern);
    const std::wstring patience = Text(TextId::InstallingPatience);
    // Both fallback patterns come from the selected language, and DownloadSeconds decides when the
    // patience wording replaces the waiting one.
    screen_.SetText(L"progressLb", InstallProgress::ProgressText(screen_.UserData(L"progressLb"), percent,
                                                                 usageReports_.DownloadSeconds(), {waiting, patience}));
    screen_.SetProgressValue(percent);
}

void InstallerFlow::StartDownloadDetail() {
    // A skin without the detail label gets neither the meter nor the timer.
    if (!screen_.HasControl(kDetailLabel)) return;
    downloadMeter_.Start(screen_.NowMs());
    screen_.StartTimer(kDownloadDetailTimer, kDownloadDetailPeriodMs);
    ShowDownloadDetail();
}

void InstallerFlow::ShowDownloadDetail() {
    if (!downloadMeter_.Started() || !screen_.HasControl(kDetailLabel)) return;
    using Localisation::Text;
    using Localisation::TextId;
    const InstallProgress::DownloadReading reading = downloadMeter_.Read(screen_.NowMs());
    const std::wstring waiting = Text(TextId::WaitingForNetwork);
    const std::wstring timeLeft = Text(TextId::TimeLeftPattern);
    const std::wstring seconds = Text(TextId::SecondsPattern);
    const std::wstring minutesSeconds = Text(TextId::MinutesSecondsPattern);
    const std::wstring hoursMinutes = Text(TextId::HoursMinutesPattern);
    screen_.SetText(kDetailLabel,
                    InstallProgress::DetailText(reading, {waiting, timeLeft, seconds, minutesSeconds, hoursMinutes}));
    // A spinning animation over a transfer that stands still would claim progress.
    if (reading.waiting != animationPaused_) {
        animationPaused_ = reading.waiting;
        if (animationPaused_) {
            screen_.StopAnimation(kAnimation);
        } else {
            screen_.StartAnimation(kAnimation);
        }
    }
}

void InstallerFlow::EndDownloadDetail() {
    if (!screen_.HasControl(kDetailLabel)) return;
    screen_.StopTimer(kDownloadDetailTimer);
    // Resetting the meter makes Started() false, so a late timer tick shows nothing.
    downloadMeter_ = {};
    screen_.SetText(kDetailLabel, L"");
    // An animation paused during a stall is restarted, so it runs again through the install share.
    if (animationPaused_) {
        animationPaused_ = false;
        screen_.StartAnimation(kAnimation);
    }
}

void InstallerFlow::OnDownloadFailed(const std::wstring& failureText) {
    // The wording depends on whether ProxyRefusalOf finds a proxy refusal in the failure text.
    switch (Ask(Prompts::DownloadFailed(Pipeline::ProxyRefusalOf(failureText)))) {
    case Prompts::kOk:
        // A retry runs TryStartInstall again with the folder and shortcut choices of the page it
        // began on.
        if (startPage_ == kCustomPage) {
            TryStartInstall(GetCustomInstallDir(), screen_.IsSelected(L"createDSCb"),
                            screen_.IsSelected(L"createQSCb"));
        } else {
            TryStartInstall(GetDefaultInstallDir(), true, true);
        }
        break;
    case Prompts::kCancel:
        if (hasInstalledPath_) CloseWindow();
        break;
    default:
        break;
    }
    // A retry's own "install" comes after this and moves to the progress page again.
    screen_.SelectPage(startPage_);
}

void InstallerFlow::OnInstallSucceeded() {
    // The bar is forced to 100 whatever the last smoothed value was.
    screen_.SetProgressValue(100);
    // Taken only when the skin holds it: a file planted beside the program (in
    // Downloads) would be decoded by the elevated process.
    if (SkinUI::ReadSkinFile(kFinishedBarImage).ok) {
        screen_.SetProgressForeImage(kFinishedBarImage);
    }
    if (screen_.HasControl(L"softNameLbl")) {
        screen_.SetText(L"softNameLbl", Settings::kAppName);
        screen_.SetVisible(L"softNameLbl", true);
    }
    screen_.SelectPage(kFinishedPage);
    OnInstallFinished();
}

void InstallerFlow::OnInstallFinished() {
    // The registry and "set.ini" were written when the report was recorded.
    if (report_.startupStyle == 1) OpenProduct();
    // A delay of zero starts no timer; otherwise the one-shot timers bring the window forward or
    // close it later.
    if (report_.topShowDelayMs != 0) screen_.StartTimer(kBringToFrontTimer, report_.topShowDelayMs);
    if (report_.closeDelayMs != 0) screen_.StartTimer(kCloseTimer, report_.closeDelayMs);
}

void InstallerFlow::OpenProduct() {
    if (report_.startUrl.size() >= kShortestStartUrl) {
        ::ShellExecuteW(nullptr, L"open", report_.startUrl.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    if (Utils::IsExistingFile(report_.exePath)) {
        // The window repaints before the product takes the foreground.
        screen_.PumpMessages();
        ::ShellExecuteW(nullptr, L"open", report_.exePath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void InstallerFlow::OnInstallFailed(const StatusRecord& record) {
    Ask(Prompts::InstallFailed(record.text));
    // Only a bar already in the install share is reset; a failure that arrives earlier leaves the
    // bar as it is.
    if (screen_.ProgressValue() >= kInstallShareStart) {
        screen_.SetText(L"progressLb", Localisation::Text(Localisation::TextId::InstallingStart));
        screen_.SetProgressValue(0);
    }
    screen_.SelectPage(kWelcomePage);
}

void InstallerFlow::OnRemoverRefused() {
    Ask(Prompts::ProductRunning());
    screen_.SelectPage(startPage_);
    // The window closes only when an earlier install exists; a fresh install returns to its start
    // page.
    if (hasInstalledPath_) CloseWindow();
}
