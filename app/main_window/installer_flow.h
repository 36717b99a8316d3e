#pragma once
// The installer's whole run as the main window drives it: the start-up checks, the
// pages, every user action, the checks before each install attempt, and the reactions
// to the pipeline's status reports. Runs on the window's thread only; the window hands
// it notifications, clicks, messages and status records, and it acts on the window
// through InstallerScreen.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/install_run/install_run.h"
#include "app/install_run/status_record.h"
#include "app/install_run/usage_status_reports.h"
#include "app/install_state/install_state.h"
#include "app/localisation/localisation.h"
#include "app/main_window/download_meter.h"
#include "app/main_window/install_progress.h"
#include "app/main_window/prompts.h"
#include "app/main_window/status_mailbox.h"
#include "app/reports/usage_reports.h"
#include "utils/thread.h"

class CDownloadInstaller;
class InstallerScreen;

class InstallerFlow : private Localisation::LanguageControls {
public:
    static constexpr UINT kStatusMessage = StatusMailbox::kStatusMessage;
    static constexpr UINT kLaunchReportMessage = WM_USER + 200;  // 1224, from other processes
    static constexpr uint32_t kBringToFrontTimer = 10;
    static constexpr uint32_t kCloseTimer = 11;
    // Refreshes the download's detail line, so that a stall shows without a report.
    static constexpr uint32_t kDownloadDetailTimer = 12;
    static constexpr uint32_t kDownloadDetailPeriodMs = 1000;

    enum Page { kWelcomePage = 0, kCustomPage = 1, kProgressPage = 2, kFinishedPage = 3 };

    explicit InstallerFlow(InstallerScreen& screen);
    InstallerFlow(const InstallerFlow&) = delete;
    InstallerFlow& operator=(const InstallerFlow&) = delete;
    // Waits for the network-check worker; the pipeline stops its own workers.
    ~InstallerFlow() override;

    // Once the layout is built: language, labels, pipeline, previous install, proposed
    // folder, and the prompts about an existing install.
    void InitWindow();

    // The checks before one install attempt and, when they pass, the attempt's start
    // (at once, or after the network check). True when the attempt went ahead.
    bool TryStartInstall(const std::wstring& folder, bool createDesktopShortcut, bool createStartShortcut);

    // Notifications by type and sender name; wParam as sent. "install" and "checknet"
    // that arrive while a prompt asks wait until it has its answer.
    void Notify(std::wstring_view type, std::wstring_view sender, WPARAM wParam);
    // A "click"; false when the flow has no reaction and the window's base should act.
    bool OnClick(std::wstring_view sender);
    // True when the message is consumed (WM_CLOSE during the install).
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // One status report, on the window's thread, in the order the pipeline sent them;
    // one that arrives while a prompt asks waits until it has its answer.
    void OnStatus(const StatusRecord& record);

    std::wstring GetDefaultInstallDir();
    std::wstring GetCustomInstallDir();
    bool IsSameAsDefaultDir(const std::wstring& folder);

    // For the window's status callback: posts every report as message 2024.
    static void PostStatus(InstallerScreen& screen, int32_t code, double value, const wchar_t* text);

    const InstallState& State() const noexcept { return state_; }

private:
    // Localisation::LanguageControls
    std::optional<int> SelectedLanguageIndex() const override;
    void RequestLayout() override;
    void FitWidthToText(const wchar_t* controlName) override;

    void Go();
    void ShowPage(int page);
    void OnTimer(uint32_t id);
    void OnNetworkChecked(uint32_t result);
    void OnSelectChanged(std::wstring_view sender);
    void StartNetworkCheck();
    Reports::AbMap Ab() const;

    // Every prompt goes through here. The prompt's own message loop goes on dispatching
    // the window's messages; whatever would start or change an install meanwhile is held
    // back and queued again once the outermost prompt has its answer, so the caller acts
    // on the answer first (a "是" to quitting closes before any install could start).
    int Ask(const Prompt& prompt);
    void RequeueHeldBack();
    // Closes the window (WM_CLOSE with 1); nothing held back starts after this.
    void CloseWindow();

    void ShowProgress(int percent);
    // The line under the bar: sizes, speed and time left, or that the connection waits
    // (the animation pauses meanwhile); empty outside the download.
    void StartDownloadDetail();
    void ShowDownloadDetail();
    void EndDownloadDetail();
    void OnDownloadFailed(const std::wstring& failureText);
    void OnInstallSucceeded();
    void OnInstallFailed(const StatusRecord& record);
    void OnRemoverRefused();
    void OnInstallFinished();
    void OpenProduct();

    InstallerScreen& screen_;
    InstallState state_;
    InstallRun::PackageReport report_;
    InstallRun::AdminFlags adminFlags_;
    std::unique_ptr<CDownloadInstaller> pipeline_;
    std::unique_ptr<Utils::Thread> networkCheck_;
    InstallProgress::InstallShare installShare_;
    InstallProgress::DownloadMeter downloadMeter_;
    bool animationPaused_ = false;
    int startPage_ = kWelcomePage;
    bool hasInstalledPath_ = false;
    int openPrompts_ = 0;
    bool closing_ = false;
    struct HeldBack {
        std::wstring type;  // "install", "checknet", or empty for a status report
        WPARAM wParam = 0;
        StatusRecord record;
    };
    std::vector<HeldBack> heldBack_;
    // The task reports (launch, download timing, success, failure reasons), shared with
    // the console runner; it keeps the run's "AB" value.
    InstallRun::UsageStatusReports usageReports_;
};
