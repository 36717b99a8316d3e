#pragma once
// The installer's three stages strung together: remove an older version (when one is
// recorded), download the package, run it. Every code of every stage reaches the
// window's callback first; then the pipeline reacts to it itself.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/settings/download_limits.h"
#include "pipeline/status_callback.h"
#include "utils/thread.h"
#include "utils/unique_handle.h"

namespace Pipeline {
class RunFolder;
}
class CDownloader;
class CInstaller;
class UnInstaller;

class CDownloadInstaller {
public:
    CDownloadInstaller(StatusCallback windowCallback, std::wstring url, std::wstring oldUninstallerPath,
                       std::wstring installDir, bool createDesktopShortcut, bool createStartShortcut,
                       bool consoleUserIsAdmin);
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;
    ~CDownloadInstaller();

    // Not while a run is in progress: nothing guards the fields against the workers.
    void SetParams(const std::wstring& url, const std::wstring& previousInstallPath,
                   const std::wstring& oldUninstallerPath, const std::wstring& installDir,
                   bool createDesktopShortcut, bool createStartShortcut, bool consoleUserIsAdmin,
                   bool processIsAdmin, const std::wstring& languageCode);

    // Starts the first stage and returns; only the wait for a running product (with
    // InsNew set and an older version to remove) can hold it.
    void Start();

    // "__Package_Vantorel.exe" in this run's own folder (see RunFolder); "" before the
    // first start, or when that folder could not be made.
    std::wstring GetPackagePath() const;

    // Id of the first process whose executable file name is exactly exeName, or 0.
    static DWORD FindProcessByName(const std::wstring& exeName);

private:
    void OnDownloadStatus(int32_t code, double value, const wchar_t* text);
    void OnRemovalStatus(int32_t code, double value, const wchar_t* text);
    void OnInstallStatus(int32_t code, double value, const wchar_t* text);
    // libcurl and the networking libraries, at the first attempt: the process does
    // not set them up before a download is asked for.
    void PrepareTransfers();
    void StartRemoval();
    // Starts the downloader from a helper thread of its own, after `before` has run
    // there: the codes that start it arrive on a stage's worker, which must not wait
    // for itself (a retry on the downloader's worker; a removal's success on the
    // remover's worker, whose uninstaller must have ended first).
    void StartDownloaderFromHelper(std::function<void()> before = {});
    // Runs work on a helper thread of its own (joining the previous helper first).
    void RunOnHelper(std::function<void()> work);
    // With "-insnew" the removal waits for the running product to end: on the helper,
    // never on the window's thread, and it gives up when the pipeline goes away.
    void RemoveOnceTheProductHasEnded();
    // Waits, bounded, until the old uninstaller has ended: one that goes on deleting
    // after its report would otherwise delete the new version as it arrives.
    void WaitForRemoverToEnd();
    // The downloaded package (a failed download's leftovers too) and the package
    // deleted before it. One that was just run may need a moment to become deletable.
    void DeletePackageFiles(const std::wstring& packagePath, bool justRun);

    // Made by the first start; everything below lives in it, so it goes last.
    std::unique_ptr<Pipeline::RunFolder> runFolder_;
    std::unique_ptr<UnInstaller> remover_;
    std::unique_ptr<CDownloader> downloader_;
    std::unique_ptr<CInstaller> installer_;
    std::wstring url_;
    std::wstring oldUninstallerPath_;
    std::wstring installDir_;
    std::wstring packagePath_;
    std::wstring previousInstallPath_;
    std::wstring languageCode_;
    bool createDesktopShortcut_;
    bool createStartShortcut_;
    bool consoleUserIsAdmin_;
    bool processIsAdmin_ = true;
    StatusCallback windowCallback_;
    std::unique_ptr<Utils::Thread> helper_;
    std::function<void()> helperWork_;
    // Set when the pipeline goes away: ends the helper's wait for the product.
    Utils::KernelHandle stopping_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Chooses the downloader for a download type: 2 URL moniker, 3 multi-part, else curl.
std::unique_ptr<CDownloader> CreateDownloader(int32_t downloadType, StatusCallback callback,
                                              const std::wstring& url, const std::wstring& packagePath,
                                              const DownloadLimits& limits = {});
