// The window's reactions to the pipeline's status reports.
#include <objbase.h>
#include <shellapi.h>

#include "app/main_window/failure_reasons.h"
#include "app/main_window/installer_flow.h"
#include "app/main_window/installer_screen.h"
#include "app/settings/installer_config.h"
#include "pipeline/download_installer.h"
#include "pipeline/status_callback.h"
#include "ui/core/skin_resources.h"
#include "utils/folders.h"
#include "utils/hard_disk_manager.h"
#include "utils/network_check.h"
#include "utils/unique_handle.h"

namespace {

constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;
constexpr int kInstallShareStart = 70;
constexpr wchar_t kFinishedBarImage[] = L"res\\mainWnd\\installPrg3.png";
constexpr size_t kShortestStartUrl = 6;

double FreeGiBOnDriveOf(const std::wstring& path) {
    wchar_t drive[3] = {};
    _wsplitpath_s(path.c_str(), drive, 3, nullptr, 0, nullptr, 0, nullptr, 0);
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(drive);  // a failed query leaves 0
    return static_cast<double>(disk.BytesAvailableToCaller()) / kBytesPerGiB;
}

uint32_t CheckNetworkWithCom() {
    const HRESULT com = ::CoInitialize(nullptr);
    const uint32_t result = Utils::CheckNetwork();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}

// Whether the package's folder can be written; the failed download's leftover is
// removed on the way.
const wchar_t* PackageFolderAccess(const std::wstring& packagePath) {
    if (Utils::IsExistingFile(packagePath)) {
        return ::DeleteFileW(packagePath.c_str()) ? FailureReasons::kAccessReadable : FailureReasons::kAccessDenied;
    }
    Utils::FileHandle probe(::CreateFileW(packagePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe) return FailureReasons::kAccessDenied;
    probe.Reset();
    ::DeleteFileW(packagePath.c_str());
    return FailureReasons::kAccessReadable;
}

}  // namespace

void InstallerFlow::OnStatus(const StatusRecord& record) {
    InstallRun::RecordStatus(state_, report_, record.code, record.value, record.text);
    const double scale = InstallProgress::EffectiveDownloadScale(g_InstallerConfig.DownloadScale);
    switch (record.code) {
    case DL_CODE_START:
        if (!launchReported_) {
            abValue_ = g_InstallerConfig.AbValue;
            ReportLaunch();
        }
        stopwatchStart_ = ::GetTickCount();
        stopwatchRunning_ = true;
        Reports::UsageTrackTask(L"开始下载大包", 0.0f, L"", Ab());
        break;
    case DL_CODE_PROGRESS:
        ShowProgress(InstallProgress::DownloadPercent(record.value, scale));
        break;
    case DL_CODE_SUCCESS:
        Reports::UsageTrackTask(L"大包下载完毕", ElapsedSeconds(), L"", Ab());
        break;
    case DL_CODE_FAIL:
        OnDownloadFailed(record);
        break;
    case DL_CODE_MD5_NOTE:
        ReportFailureReason(record, true);
        break;
    case IST_CODE_PROGRESS:
        ShowProgress(installShare_.Next(record.value, scale));
        break;
    case INSTALL_SUCCESS:
        OnInstallSucceeded();
        break;
    case IST_CODE_FAIL:
        OnInstallFailed(record);
        break;
    case IST_CODE_MESSAGE:
        screen_.ShowPrompt(Prompts::PackageMessage(record.text));
        break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        OnRemoverRefused();
        break;
    default:
        break;  // the folders, paths and delays went to the records above
    }
}

float InstallerFlow::ElapsedSeconds() const {
    if (!stopwatchRunning_) return 0.0f;
    return static_cast<float>(::GetTickCount() - stopwatchStart_) / 1000.0f;
}

void InstallerFlow::ShowProgress(int percent) {
    screen_.SetText(L"progressLb",
                    InstallProgress::ProgressText(screen_.UserData(L"progressLb"), percent, ElapsedSeconds()));
    screen_.SetProgressValue(percent);
}

void InstallerFlow::OnDownloadFailed(const StatusRecord& record) {
    ReportDownloadFailure(record);
    switch (screen_.ShowPrompt(Prompts::DownloadFailed())) {
    case Prompts::kOk:
        if (startPage_ == kCustomPage) {
            TryStartInstall(GetCustomInstallDir(), screen_.IsSelected(L"createDSCb"),
                            screen_.IsSelected(L"createQSCb"));
        } else {
            TryStartInstall(GetDefaultInstallDir(), true, true);
        }
        break;
    case Prompts::kCancel:
        if (hasInstalledPath_) screen_.CloseWith(1);
        break;
    default:
        break;
    }
    // A retry's own "install" comes after this and moves to the progress page again.
    screen_.SelectPage(startPage_);
}

void InstallerFlow::OnInstallSucceeded() {
    Reports::UsageTrackTask(L"安装成功", 0.0f, L"", Ab());
    screen_.SetProgressValue(100);
    // Only a picture on disk beside the program counts, not one in the skin.
    if (Utils::IsExistingFile(SkinUI::GetResourcePath() + kFinishedBarImage)) {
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
    if (report_.topShowDelayMs != 0) screen_.StartTimer(kBringToFrontTimer, report_.topShowDelayMs);
    if (report_.closeDelayMs != 0) screen_.StartTimer(kCloseTimer, report_.closeDelayMs);
}

void InstallerFlow::OpenProduct() {
    if (report_.startUrl.size() >= kShortestStartUrl) {
        ::ShellExecuteW(nullptr, L"open", report_.startUrl.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    if (Utils::IsExistingFile(report_.exePath)) {
        screen_.PumpMessages();
        ::ShellExecuteW(nullptr, L"open", report_.exePath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void InstallerFlow::OnInstallFailed(const StatusRecord& record) {
    ReportFailureReason(record, false);
    screen_.ShowPrompt(Prompts::InstallFailed(record.text));
    if (screen_.ProgressValue() >= kInstallShareStart) {
        screen_.SetText(L"progressLb", L"正在安装中:0%，请稍候...");
        screen_.SetProgressValue(0);
    }
    screen_.SelectPage(kWelcomePage);
}

void InstallerFlow::OnRemoverRefused() {
    screen_.ShowPrompt(Prompts::ProductRunning());
    screen_.SelectPage(startPage_);
    if (hasInstalledPath_) screen_.CloseWith(1);
}

void InstallerFlow::ReportDownloadFailure(const StatusRecord& record) {
    const std::wstring packagePath = pipeline_->GetPackagePath();
    const uint32_t network = CheckNetworkWithCom();
    const wchar_t* access = PackageFolderAccess(packagePath);
    const double freeGiB = FreeGiBOnDriveOf(packagePath);
    Reports::UsageTrackTask(
        L"下载失败原因", 0.0f,
        FailureReasons::DownloadFailureReasonText(record.value, record.text, freeGiB, access, network), Ab());
}

void InstallerFlow::ReportFailureReason(const StatusRecord& record, bool isDownloadFailure) {
    Reports::UsageTrackTask(isDownloadFailure ? L"下载失败原因" : L"安装失败原因", 0.0f,
                            FailureReasons::FailureReasonText(record.value, record.text), Ab());
}
