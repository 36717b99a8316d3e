/*
 * Drives the installer window from start-up to the last page. InitWindow reads the previous
 * install and settles the language. TryStartInstall runs the machine checks and configures the
 * pipeline. An "install" notification, sent directly or after the network check, then moves to the
 * progress page and starts the pipeline through Go. Every prompt goes through Ask, which counts
 * open prompts; while one is open, "install" and "checknet" notifications and status records wait
 * in heldBack_ and are sent again in arrival order once the outermost prompt returns. After
 * CloseWindow sets closing_, later "install" and "checknet" notifications are dropped.
 */
#include "app/main_window/installer_flow.h"

#include <shellapi.h>

#include "app/localisation/language_list.h"
#include "app/localisation/ui_texts.h"
#include "app/main_window/installer_screen.h"
#include "app/main_window/page_look.h"
#include "app/settings/installer_config.h"
#include "pipeline/download_installer.h"
#include "utils/com_apartment.h"
#include "utils/network_check.h"

namespace {

constexpr wchar_t kLanguageCombo[] = L"languageCombo";
constexpr wchar_t kProductExe[] = L"Vantorel.exe";
// Each label in this list that the skin contains gets the product name, with its width fitted to
// the text; labels the skin lacks are skipped.
constexpr const wchar_t* kProductNameLabels[] = {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"};
// Nothing in this build opens a user agreement; the row holding its button is hidden.
constexpr wchar_t kUserAgreementAddress[] = L"";

// Shell "open" on a file or address, with the given working folder and show mode; the
// ShellExecuteW result is discarded, so callers get nothing back.
void ShellOpen(const std::wstring& target, const wchar_t* folder, int show) {
    ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, folder, show);
}

}  // namespace

// The "IN" tag and the configured AB value go to the usage reporter, whose AbValue later feeds
// every click and view report through Ab().
InstallerFlow::InstallerFlow(InstallerScreen& screen)
    : screen_(screen), usageReports_(L"IN", g_InstallerConfig.AbValue) {}

// Close is called first, so the worker, whose lambda holds a reference to the screen, is finished
// before the flow goes away.
InstallerFlow::~InstallerFlow() {
    if (networkCheck_) networkCheck_->Close();
}

// Static so the pipeline's callback, which may run on the pipeline's own threads, never touches
// the flow; it only forwards to the screen, which posts the record as a message.
void InstallerFlow::PostStatus(InstallerScreen& screen, int32_t code, double value, const wchar_t* text) {
    screen.PostStatus(code, value, text);
}

void InstallerFlow::InitWindow() {
    if (screen_.HasControl(kLanguageCombo)) {
        // A configured Language of -1 means none was chosen, so the default index is used;
        // Language 2, for example, selects index 2 and applies its texts through this object's
        // LanguageControls.
        const int index = g_InstallerConfig.Language != -1 ? g_InstallerConfig.Language
                                                          : Localisation::GetDefaultLanguageIndex();
        screen_.SelectComboIndex(kLanguageCombo, index);
        Localisation::ApplyLanguageIndex(index, *this);
    }
    for (const wchar_t* label : kProductNameLabels) {
        if (screen_.HasControl(label)) screen_.SetTextFittingWidth(label, Settings::kAppName);
    }

    // The lambda captures the screen rather than this, so the callback relies only on the screen's
    // lifetime.
    InstallerScreen& screen = screen_;
    pipeline_ = std::make_unique<CDownloadInstaller>(
        [&screen](int32_t code, double value, const wchar_t* text) { PostStatus(screen, code, value, text); },
        L"", L"", L"", true, true, true);

    // An empty InstalledPath means no earlier install; the flow then stops after proposing the
    // default folder and waits for the user.
    ReadInstallState(state_);
    hasInstalledPath_ = !state_.InstalledPath.empty();
    screen_.SetText(L"installDirEdit", GetDefaultInstallDir());
    screen_.CenterOnWorkArea();
    if (!hasInstalledPath_) return;

    // With an earlier install, its language wins over the one chosen above, and the combo is moved
    // to match it.
    const int language = Localisation::ApplyInstalledLanguage(state_.InstalledPath, *this);
    if (screen_.HasControl(kLanguageCombo)) screen_.SelectComboIndex(kLanguageCombo, language);

    const bool insNew = g_InstallerConfig.InsNew;
    // Unless InsNew is set, a running product blocks the reinstall: the user is told and the
    // window closes.
    if (!insNew && CDownloadInstaller::FindProcessByName(kProductExe) != 0) {
        Ask(Prompts::ProductRunning());
        CloseWindow();
        return;
    }
    if (!insNew) {
        // Ok (0) carries on to reinstall; cancel (1) launches the installed program from its
        // folder and closes; the prompt's close button (2) just closes.
        switch (Ask(Prompts::AlreadyInstalled())) {
        case Prompts::kOk:
            break;
        case Prompts::kCancel:
            report_.exePath = state_.InstalledPath + L"\\" + kProductExe;
            ShellOpen(report_.exePath, state_.InstalledPath.c_str(), SW_SHOWNORMAL);
            CloseWindow();
            return;
        default:
            CloseWindow();
            return;
        }
    }
    // Reinstalls straight into the existing folder with both shortcuts, without the user choosing
    // a page.
    TryStartInstall(state_.InstalledPath, true, true);
}

bool InstallerFlow::TryStartInstall(const std::wstring& folder, bool createDesktopShortcut,
                                    bool createStartShortcut) {
    using InstallRun::Refusal;
    // Only Refusal::None lets the attempt go on; every other case prompts and returns false.
    const Refusal refusal = InstallRun::CheckMachine(folder, g_InstallerConfig.InsNew, g_InstallerConfig.DownloadUrl);
    switch (refusal) {
    case Refusal::NotAWebAddress:
        screen_.ShowPrompt(Prompts::NotAWebAddress());
        // The refused "install" (wParam 0) is sent at once; Notify's handling of it re-enables the
        // custom install button.
        screen_.SendInstall(false, false);
        return false;
    case Refusal::RemoverRunning:
        Ask(Prompts::ProductRunning());
        // A running remover closes the window only when an earlier install exists; a fresh install
        // stays on its page.
        if (hasInstalledPath_) CloseWindow();
        return false;
    case Refusal::ProductRunning:
        Ask(Prompts::ProductRunning());
        CloseWindow();
        return false;
    case Refusal::InvalidFolder:
    case Refusal::LowDiskSpace:
        // Disabled here and enabled again by the refused "install" that follows the prompt.
        screen_.SetEnabled(L"customeInstallBtn", false);
        Ask(refusal == Refusal::InvalidFolder ? Prompts::InvalidFolder() : Prompts::LowDiskSpace());
        screen_.SendInstall(false, false);
        return false;
    case Refusal::None:
        break;
    }
    // Stays disabled until an "install" notification arrives, on both the direct path and after
    // the network check.
    screen_.SetEnabled(L"customeInstallBtn", false);
    // Set first because state_ is handed to ConfigurePipeline together with the folder.
    state_.InstallDir = folder;
    InstallRun::ConfigurePipeline(*pipeline_, state_, folder, createDesktopShortcut, createStartShortcut,
                                  adminFlags_, Localisation::GetSelectedLanguageCode(*this));
    // With IsCheckNet, the go-ahead waits for the worker's "checknet"; otherwise a queued
    // "install" with wParam 1 follows the messages already waiting.
    if (g_InstallerConfig.IsCheckNet) {
        StartNetworkCheck();
    } else {
        screen_.SendInstall(true, true);
    }
    return true;
}

void InstallerFlow::StartNetworkCheck() {
    // A second check closes the earlier worker before its object is replaced.
    if (networkCheck_) networkCheck_->Close();
    networkCheck_ = std::make_unique<Utils::Thread>();
    InstallerScreen& screen = screen_;
    // The worker touches only the screen, through QueueNetworkCheck, which may be called from any
    // thread; the COM apartment lasts for the duration of the check.
    networkCheck_->Create(nullptr, L"ABDEF", [&screen](void*) {
        const Utils::ComApartment apartment;
        screen.QueueNetworkCheck(Utils::CheckNetwork());
    });
    // Resumed only when creation produced a handle.
    if (networkCheck_->Handle()) ::ResumeThread(networkCheck_->Handle());
}

void InstallerFlow::OnNetworkChecked(uint32_t result) {
    // Any nonzero verdict counts as a poor network: the user is warned and the install is refused
    // (wParam 0). A good network sends wParam 1 at once rather than queued.
    const bool poor = Utils::NetworkVerdictOf(result) != 0;
    if (poor) Ask(Prompts::PoorNetwork());
    screen_.SendInstall(!poor, false);
}

// openPrompts_ counts nested prompts, because a prompt's own loop can raise another; the backlog
// is replayed only when the count returns to zero.
int InstallerFlow::Ask(const Prompt& prompt) {
    ++openPrompts_;
    const int answer = screen_.ShowPrompt(prompt);
    if (--openPrompts_ == 0) RequeueHeldBack();
    return answer;
}

void InstallerFlow::RequeueHeldBack() {
    // Queued behind whatever the caller does with the answer, in the order they came.
    std::vector<HeldBack> held;
    // Swapping the list out first means anything held back again during the replay goes into a
    // fresh list, not the one being iterated.
    held.swap(heldBack_);
    for (const HeldBack& each : held) {
        // Each kind goes back through the message queue instead of being handled here, so the
        // caller of Ask finishes acting on its answer first.
        if (each.type == L"install") {
            screen_.SendInstall(each.wParam != 0, true);
        } else if (each.type == L"checknet") {
            screen_.QueueNetworkCheck(static_cast<uint32_t>(each.wParam));
        } else {
            screen_.PostStatus(each.record.code, each.record.value, each.record.text.c_str());
        }
    }
}

// closing_ is set before WM_CLOSE is posted, so installs queued or held back in between are
// dropped by Notify.
void InstallerFlow::CloseWindow() {
    closing_ = true;
    screen_.CloseWith(1);
}

void InstallerFlow::Notify(std::wstring_view type, std::wstring_view sender, WPARAM wParam) {
    if (type == L"install" || type == L"checknet") {
        if (closing_) return;  // the user chose to leave: no attempt starts any more
        // While a prompt is open, the notification is stored with its wParam; other types are
        // handled at once.
        if (openPrompts_ > 0) {
            heldBack_.push_back({std::wstring(type), wParam, {}});
            return;
        }
    }
    if (type == L"selectchanged") {
        OnSelectChanged(sender);
    } else if (type == L"tabselect" && sender == L"mainTabLt") {
        // Selecting a page raises "tabselect", and the page's look follows here.
        ShowPage(screen_.CurrentPage());
    } else if (type == L"checknet") {
        OnNetworkChecked(static_cast<uint32_t>(wParam));
    } else if (type == L"install") {
        // A second "install" queued by a quick second click must not start the pipeline
        // while it runs: only the first one finds a start page.
        if (wParam != 0 && screen_.CurrentPage() != kProgressPage) Go();
        // This also runs for a refusal, enabling the button that TryStartInstall disabled.
        screen_.SetEnabled(L"customeInstallBtn", true);
    } else if (type == L"timer") {
        OnTimer(static_cast<uint32_t>(wParam));
    } else if (type == L"itemselect" && sender == kLanguageCombo) {
        Localisation::ApplyLanguageIndex(screen_.SelectedComboIndex(kLanguageCombo), *this);
    }
}

void InstallerFlow::OnSelectChanged(std::wstring_view sender) {
    // The custom button needs the treaty box and, when the skin has it, the service box; a skin
    // without "serviceCb" counts the service box as ticked.
    if (sender == L"treatyCb") {
        const bool accepted = screen_.IsSelected(L"treatyCb");
        const bool service = screen_.HasControl(L"serviceCb") ? screen_.IsSelected(L"serviceCb") : true;
        screen_.SetSelected(L"treatyBtn", accepted);
        if (accepted && service) {
            screen_.SetEnabled(L"customeBtn", true);
            screen_.SetVisible(L"tipLbl", false);
        } else {
            screen_.SetEnabled(L"customeBtn", false);
        }
    } else if (sender == L"serviceCb") {
        const bool service = screen_.IsSelected(L"serviceCb");
        if (service && screen_.IsSelected(L"treatyCb")) screen_.SetEnabled(L"customeBtn", true);
        if (!service) screen_.SetEnabled(L"customeBtn", false);
        // Default install follows the service box alone; the treaty box is checked again at click
        // time in OnClick.
        screen_.SetEnabled(L"defaultInstallBtn", service);
    } else if (sender == L"treatyBtn") {
        // The agreement link is a check box only for its looks: it never stays toggled.
        screen_.SetSelected(L"treatyBtn", screen_.IsSelected(L"treatyCb"));
    }
}

void InstallerFlow::Go() {
    // The starting page is kept so a failed download or a refusal returns to it, and so a retry
    // chooses between the custom and the default folder.
    startPage_ = screen_.CurrentPage();
    screen_.SelectPage(kProgressPage);
    Reports::UsageTrackView(Ab());
    pipeline_->Start();
}

void InstallerFlow::ShowPage(int page) {
    const PageLook look = PageLookFor(page);
    screen_.SetBackground(look.background);
    if (look.titlePage) screen_.SelectTitlePage(*look.titlePage);
    if (page == kProgressPage) screen_.StartAnimation(L"progressAnLb");
    if (page == kFinishedPage) {
        screen_.StopAnimation(L"progressAnLb");
        screen_.StartAnimation(L"finishedLbl");
    }
    screen_.SetVisible(L"titleGrpCtn", page != kProgressPage);
    screen_.SetVisible(L"installLogo", page == kProgressPage);
    screen_.SetVisible(L"backBtn", page == kCustomPage);
}

bool InstallerFlow::OnClick(std::wstring_view sender) {
    if (sender == L"defaultInstallBtn") {
        Reports::UsageTrackClick(Ab(), L"立即安装");
        // With the treaty box unticked, the click shows the tip instead of starting.
        if (screen_.IsSelected(L"treatyCb")) {
            TryStartInstall(GetDefaultInstallDir(), true, true);
        } else {
            screen_.SetVisible(L"tipLbl", true);
        }
    } else if (sender == L"customeBtn") {
        Reports::UsageTrackClick(Ab(), L"自定义安装");
        screen_.SelectPage(kCustomPage);
        screen_.SetFocus(L"customeInstallBtn");
    } else if (sender == L"treatyBtn") {
        ShellOpen(kUserAgreementAddress, nullptr, SW_SHOWMAXIMIZED);
    } else if (sender == L"backBtn") {
        screen_.SelectPage(kWelcomePage);
    } else if (sender == L"chDirBtn") {
        // An empty result means the browse was cancelled, and the edit keeps its folder.
        const std::wstring folder = screen_.BrowseForFolder(Localisation::Text(Localisation::TextId::ChooseFolder));
        if (!folder.empty()) screen_.SetText(L"installDirEdit", folder);
    } else if (sender == L"customeInstallBtn") {
        Reports::UsageTrackClick(Ab(), L"自定义安装_立即安装");
        TryStartInstall(GetCustomInstallDir(), screen_.IsSelected(L"createDSCb"), screen_.IsSelected(L"createQSCb"));
    } else if (sender == L"openProduceBtn") {
        Reports::UsageTrackClick(Ab(), L"立即体验");
        // startupStyle 2 opens the product only on this click; style 1 opens it on success, in
        // OnInstallFinished.
        if (report_.startupStyle == 2) OpenProduct();
        CloseWindow();
    } else if (sender == L"closebtn") {
        // On the finished page the close button closes without asking; on other pages only ok (0)
        // closes.
        if (screen_.CurrentPage() == kFinishedPage ||
            Ask(Prompts::QuitConfirmation()) == Prompts::kOk) {
            CloseWindow();
        }
    } else {
        // Unknown senders are left to the window's own handling.
        return false;
    }
    return true;
}

bool InstallerFlow::HandleMessage(UINT message, WPARAM, LPARAM) {
    // Because closing_ is reset, held-back and later "install" notifications go through again
    // after the refusal.
    if (message == WM_CLOSE && screen_.CurrentPage() == kProgressPage) {
        closing_ = false;  // refused: the window stays and its install goes on
        return true;
    }
    // The launch report message is only reported, never consumed, so the window still sees it.
    if (message == kLaunchReportMessage) usageReports_.ReportLaunch();
    return false;
}

void InstallerFlow::OnTimer(uint32_t id) {
    // Both one-shot timers stop themselves after their first tick; the detail timer keeps running
    // until EndDownloadDetail.
    if (id == kBringToFrontTimer) {
        screen_.BringToFront();
        screen_.StopTimer(kBringToFrontTimer);
    } else if (id == kCloseTimer) {
        CloseWindow();
        screen_.StopTimer(kCloseTimer);
    } else if (id == kDownloadDetailTimer) {
        ShowDownloadDetail();
    }
}

std::wstring InstallerFlow::GetDefaultInstallDir() {
    // adminFlags_ is refreshed on every call, including calls through GetCustomInstallDir and
    // IsSameAsDefaultDir; TryStartInstall passes the latest flags to the pipeline.
    adminFlags_ = InstallRun::QueryAdminFlags();
    return InstallRun::DefaultInstallDir(state_, adminFlags_);
}

bool InstallerFlow::IsSameAsDefaultDir(const std::wstring& folder) {
    return InstallRun::IsSameFolder(GetDefaultInstallDir(), folder);
}

std::wstring InstallerFlow::GetCustomInstallDir() {
    // CustomInstallDir receives the edit's text together with the default folder.
    return InstallRun::CustomInstallDir(screen_.Text(L"installDirEdit"), GetDefaultInstallDir());
}

Reports::AbMap InstallerFlow::Ab() const {
    return {{L"AB", usageReports_.AbValue()}};
}

std::optional<int> InstallerFlow::SelectedLanguageIndex() const {
    // A skin without the combo reports no selection.
    if (!screen_.HasControl(kLanguageCombo)) return std::nullopt;
    return screen_.SelectedComboIndex(kLanguageCombo);
}

void InstallerFlow::RequestLayout() {
    screen_.RequestLayout();
}

// Controls the skin lacks are skipped instead of passed on.
void InstallerFlow::FitWidthToText(const wchar_t* controlName) {
    if (screen_.HasControl(controlName)) screen_.FitWidthToText(controlName);
}
