#include "pipeline/download_installer.h"

#include <tlhelp32.h>

#include "app/reports/usage_reports.h"
#include "app/settings/installer_config.h"
#include "pipeline/downloader.h"
#include "pipeline/installer.h"
#include "pipeline/package_files.h"
#include "pipeline/run_folder.h"
#include "pipeline/uninstaller.h"
#include "pipeline/uninstaller_copy.h"
#include "utils/debug_log.h"
#include "utils/folders.h"
#include "utils/network_start.h"
#include "utils/unique_handle.h"

// Every reaction is logged as the name of the code it reacts to.
#define PIPELINE_LOG(function, codeName) UTILS_LOG(function, __LINE__, L"%s\r\n", codeName)

namespace {

// How long the download waits for an old uninstaller that reported success but still
// runs; past that it goes ahead (and says so in the log) rather than hang the install.
constexpr DWORD kRemoverEndWaitMs = 60000;

// The package path the pipeline deleted last, across runs of this process: a package
// that could not be deleted while it was still running goes with the next deletion.
std::wstring lastDeletedPackage;

}  // namespace

CDownloadInstaller::CDownloadInstaller(StatusCallback windowCallback, std::wstring url,
                                       std::wstring oldUninstallerPath, std::wstring installDir,
                                       bool createDesktopShortcut, bool createStartShortcut,
                                       bool consoleUserIsAdmin)
    : url_(std::move(url)),
      oldUninstallerPath_(std::move(oldUninstallerPath)),
      installDir_(std::move(installDir)),
      createDesktopShortcut_(createDesktopShortcut),
      createStartShortcut_(createStartShortcut),
      consoleUserIsAdmin_(consoleUserIsAdmin),
      windowCallback_(std::move(windowCallback)) {}

CDownloadInstaller::~CDownloadInstaller() {
    // A pending start may still be starting the downloader; let it finish first.
    if (stopping_) ::SetEvent(stopping_.Get());
    if (helper_) helper_->Close();
    downloader_.reset();
    installer_.reset();
    remover_.reset();
    runFolder_.reset();
}

void CDownloadInstaller::SetParams(const std::wstring& url, const std::wstring& previousInstallPath,
                                   const std::wstring& oldUninstallerPath, const std::wstring& installDir,
                                   bool createDesktopShortcut, bool createStartShortcut,
                                   bool consoleUserIsAdmin, bool processIsAdmin,
                                   const std::wstring& languageCode) {
    url_ = url;
    previousInstallPath_ = previousInstallPath;
    oldUninstallerPath_ = oldUninstallerPath;
    installDir_ = installDir;
    createDesktopShortcut_ = createDesktopShortcut;
    createStartShortcut_ = createStartShortcut;
    consoleUserIsAdmin_ = consoleUserIsAdmin;
    processIsAdmin_ = processIsAdmin;
    languageCode_ = languageCode;
}

std::wstring CDownloadInstaller::GetPackagePath() const {
    if (!runFolder_) return L"";
    return runFolder_->Path() + L"\\__Package_" + Settings::kAppName + L".exe";
}

DWORD CDownloadInstaller::FindProcessByName(const std::wstring& exeName) {
    Utils::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (exeName == entry.szExeFile) return entry.th32ProcessID;
    }
    return 0;
}

void CDownloadInstaller::Start() {
    // One folder serves every attempt of this run: a retry resumes what the last one left.
    if (!runFolder_) runFolder_ = Pipeline::RunFolder::Create();
    if (!runFolder_) {
        // Without a folder only administrators can write, nothing is downloaded or run.
        OnDownloadStatus(DL_CODE_FAIL, static_cast<double>(::GetLastError()), L"无法创建安装包的临时文件夹");
        return;
    }
    packagePath_ = GetPackagePath();
    PrepareTransfers();
    UTILS_LOG(L"CDownloadInstaller::Start", __LINE__, L"DL_TYPE=%d\r\n", g_InstallerConfig.DownloadType);

    if (!downloader_) {
        downloader_ = CreateDownloader(
            g_InstallerConfig.DownloadType,
            [this](int32_t code, double value, const wchar_t* text) { OnDownloadStatus(code, value, text); },
            url_, packagePath_, g_InstallerConfig.Limits);
    }
    if (!installer_) {
        installer_ = std::make_unique<CInstaller>(
            [this](int32_t code, double value, const wchar_t* text) { OnInstallStatus(code, value, text); },
            L"\"" + packagePath_ + L"\"", installDir_, createStartShortcut_, createDesktopShortcut_,
            consoleUserIsAdmin_);
        installer_->SetRunEndedHook(
            [this](const std::wstring& packagePath) { DeletePackageFiles(packagePath, true); });
    }
    // A retry may go to another folder or take another URL: every stage works with
    // this attempt's.
    downloader_->SetTarget(url_, packagePath_);
    installer_->SetPackagePath(L"\"" + packagePath_ + L"\"");
    installer_->SetInstallDir(installDir_);
    installer_->SetShortcuts(createDesktopShortcut_, createStartShortcut_);
    installer_->SetAdminFlags(consoleUserIsAdmin_, processIsAdmin_);
    installer_->SetLanguageCode(languageCode_);

    if (!Utils::IsExistingFile(oldUninstallerPath_)) {
        downloader_->Start();
        return;
    }
    StartRemoval();
}

void CDownloadInstaller::PrepareTransfers() {
    // Reported once: a retry finds libcurl as the first attempt left it.
    if (Utils::PrepareNetworking() || !g_InstallerConfig.CurlReady) return;
    g_InstallerConfig.CurlReady = false;
    Reports::UsageTrackTask(L"libcurl初始化失败", 0.0f, L"", {{L"AB", L"IN"}});
}

void CDownloadInstaller::StartRemoval() {
    const UninstallerCopy copy = PrepareUninstallerCopy(oldUninstallerPath_, runFolder_->Path());
    // The previous remover's worker has ended: it reported the code that ended its run.
    remover_ = std::make_unique<UnInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { OnRemovalStatus(code, value, text); },
        copy.copyPath, copy.oldFolder);
    if (g_InstallerConfig.InsNew) {
        RunOnHelper([this] { RemoveOnceTheProductHasEnded(); });
        return;
    }
    remover_->StartRemoval();
}

void CDownloadInstaller::RemoveOnceTheProductHasEnded() {
    constexpr DWORD kProductPollMs = 100;
    while (FindProcessByName(L"Vantorel.exe") != 0) {
        if (!stopping_ || ::WaitForSingleObject(stopping_.Get(), kProductPollMs) == WAIT_OBJECT_0) return;
    }
    remover_->StartRemoval();
}

void CDownloadInstaller::OnDownloadStatus(int32_t code, double value, const wchar_t* text) {
    windowCallback_(code, value, text);
    constexpr const wchar_t* kFunction = L"CDownloadInstaller::OnDownloadStatus";
    switch (code) {
    case DL_CODE_START:
        Utils::CreateDirectories(installDir_);
        PIPELINE_LOG(kFunction, L"DL_CODE_START");
        break;
    case DL_CODE_PROGRESS:
        PIPELINE_LOG(kFunction, L"DL_CODE_PROGRESS");
        break;
    case DL_CODE_SUCCESS:
        PIPELINE_LOG(kFunction, L"DOWNLOAD_SUCCESS");
        installer_->StartInstall();
        PIPELINE_LOG(kFunction, L"DL_CODE_SUCCESS");
        break;
    case DL_CODE_FAIL:
        DeletePackageFiles(packagePath_, false);
        PIPELINE_LOG(kFunction, L"DL_CODE_FAIL");
        break;
    case DL_CODE_RETRY:
        PIPELINE_LOG(kFunction, L"DL_CODE_RETRY");
        StartDownloaderFromHelper();
        break;
    default:
        break;
    }
}

void CDownloadInstaller::StartDownloaderFromHelper(std::function<void()> before) {
    RunOnHelper([this, before = std::move(before)] {
        if (before) before();
        downloader_->Start();
    });
}

void CDownloadInstaller::RunOnHelper(std::function<void()> work) {
    // Runs on the worker that reported the code (or the window's thread). An earlier
    // helper has returned by now (the stage it started is the one reporting), so joining
    // it cannot block.
    if (helper_) helper_->Close();
    helperWork_ = std::move(work);
    helper_ = std::make_unique<Utils::Thread>();
    helper_->Create(this, L"ABDEF", [](void* context) {
        auto* self = static_cast<CDownloadInstaller*>(context);
        if (self->helperWork_) self->helperWork_();
    });
    if (helper_->Handle()) ::ResumeThread(helper_->Handle());
}

void CDownloadInstaller::WaitForRemoverToEnd() {
    // The remover's worker ends once the uninstaller process has ended.
    if (!remover_ || remover_->WaitForWorker(kRemoverEndWaitMs)) return;
    UTILS_LOG(L"CDownloadInstaller::WaitForRemoverToEnd", __LINE__,
              L"uninstaller still running after %lu ms, download starts\r\n", kRemoverEndWaitMs);
}

void CDownloadInstaller::OnRemovalStatus(int32_t code, double value, const wchar_t* text) {
    windowCallback_(code, value, text);
    constexpr const wchar_t* kFunction = L"CDownloadInstaller::OnRemovalStatus";
    switch (code) {
    case UNIST_CODE_START:
        PIPELINE_LOG(kFunction, L"UNIST_CODE_START");
        break;
    case UNIST_CODE_PROGRESS:
        PIPELINE_LOG(kFunction, L"UNIST_CODE_PROGRESS");
        break;
    case UNIST_CODE_SUCCESS:
        PIPELINE_LOG(kFunction, L"UNIST_CODE_SUCCESS");
        if (installer_) StartDownloaderFromHelper([this] { WaitForRemoverToEnd(); });
        break;
    case UNIST_CODE_FAIL:
        PIPELINE_LOG(kFunction, L"UNIST_CODE_FAIL");
        break;
    case UNIST_CODE_ERROR:
        PIPELINE_LOG(kFunction, L"UNIST_CODE_ERROR");
        break;
    default:
        break;
    }
}

void CDownloadInstaller::OnInstallStatus(int32_t code, double value, const wchar_t* text) {
    windowCallback_(code, value, text);
    constexpr const wchar_t* kFunction = L"CDownloadInstaller::OnInstallStatus";
    switch (code) {
    case IST_CODE_START:
        PIPELINE_LOG(kFunction, L"IST_CODE_START");
        break;
    case IST_CODE_PROGRESS:
        PIPELINE_LOG(kFunction, L"IST_CODE_PROGRESS");
        break;
    case INSTALL_SUCCESS:
        // The package may still be running: its file goes once it has ended.
        PIPELINE_LOG(kFunction, L"INSTALL_SUCCESS");
        break;
    case IST_CODE_FAIL:
        PIPELINE_LOG(kFunction, L"IST_CODE_FAIL");
        break;
    default:
        break;
    }
}

void CDownloadInstaller::DeletePackageFiles(const std::wstring& packagePath, bool justRun) {
    if (justRun) Pipeline::DeleteRunPackage(packagePath);
    else Pipeline::RemoveFile(packagePath);
    if (!lastDeletedPackage.empty()) Pipeline::RemoveFile(lastDeletedPackage);
    lastDeletedPackage = packagePath;
}
