// VantorelPipeline.exe [switches] [-installdir=FOLDER]
// The whole installation without a window, as the installer window runs it: the same
// settings (configuration file beside this program, then the switches), the same checks
// and records, the same pipeline. Every status code is printed as it arrives, one line
// "code value text" (UTF-8 when the output is not a console). Exit code 0 after a
// finished install, 1 after a refusal or a failed run. Usage reports go where the
// installer's go ("UsageServerUrl" in the configuration file), the same reports the
// window sends for the same codes.
#include <windows.h>

#include <curl/curl.h>

#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "app/install_run/install_run.h"
#include "app/install_run/usage_status_reports.h"
#include "app/install_run/status_record.h"
#include "app/install_state/install_state.h"
#include "app/reports/usage_reports.h"
#include "app/settings/installer_config.h"
#include "pipeline/download_installer.h"
#include "pipeline/status_callback.h"
#include "utils/code_page.h"
#include "utils/system_proxy.h"

namespace {

// Codes arrive on the pipeline's workers; the main thread handles them in order, as the
// window's thread does with its posted messages.
class StatusQueue {
public:
    void Push(StatusRecord record) {
        {
            const std::lock_guard lock(mutex_);
            records_.push_back(std::move(record));
        }
        ready_.notify_one();
    }
    StatusRecord Pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !records_.empty(); });
        StatusRecord record = std::move(records_.front());
        records_.pop_front();
        return record;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<StatusRecord> records_;
};

// On a console the text goes as characters, readable whatever its code page; into a
// pipe or a file it goes as UTF-8.
void WriteText(const std::wstring& text) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(output, &mode)) {
        ::WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string utf8 = Utils::WideToMultiByte(text, CP_UTF8);
    ::WriteFile(output, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// The shortest text that reads back as exactly the same double ("0.35", "-998").
std::wstring ShortestDecimal(double value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    return std::wstring(digits, result.ptr);
}

void PrintStatus(const StatusRecord& record) {
    WriteText(std::to_wstring(record.code) + L" " + ShortestDecimal(record.value) + L" " + record.text + L"\n");
}

const wchar_t* RefusalText(InstallRun::Refusal refusal) {
    switch (refusal) {
    case InstallRun::Refusal::RemoverRunning:
        return L"refused: the previous version's remover (Vantorel_un_asa.exe) is running";
    case InstallRun::Refusal::ProductRunning:
        return L"refused: Vantorel.exe is running; close it and start again";
    case InstallRun::Refusal::InvalidFolder:
        return L"refused: the install folder cannot be created: ";
    case InstallRun::Refusal::LowDiskSpace:
        return L"refused: less than 1 GiB is free on the drive of ";
    case InstallRun::Refusal::NotAWebAddress:
        return L"refused: the download address is no http:// or https:// address: ";
    case InstallRun::Refusal::None:
        break;
    }
    return L"";
}

int RunInstall() {
    const auto switches = Settings::CommandLineSwitches(::GetCommandLineW());

    InstallState state;
    ReadInstallState(state);
    const InstallRun::AdminFlags flags = InstallRun::QueryAdminFlags();
    const auto requestedFolder = switches.find(L"-installdir");
    const std::wstring folder = requestedFolder != switches.end() && !requestedFolder->second.empty()
                                    ? requestedFolder->second
                                    : InstallRun::DefaultInstallDir(state, flags);

    const InstallRun::Refusal refusal =
        InstallRun::CheckMachine(folder, g_InstallerConfig.InsNew, g_InstallerConfig.DownloadUrl);
    if (refusal != InstallRun::Refusal::None) {
        const bool namesFolder = refusal == InstallRun::Refusal::InvalidFolder ||
                                 refusal == InstallRun::Refusal::LowDiskSpace;
        const std::wstring& subject = namesFolder ? folder
                                      : refusal == InstallRun::Refusal::NotAWebAddress ? g_InstallerConfig.DownloadUrl
                                                                                       : std::wstring();
        WriteText(RefusalText(refusal) + subject + L"\n");
        return 1;
    }
    state.InstallDir = folder;

    StatusQueue queue;
    InstallRun::PackageReport report;
    InstallRun::UsageStatusReports usage(g_InstallerConfig.AbValue, g_InstallerConfig.AbValue);
    CDownloadInstaller pipeline(
        [&queue](int32_t code, double value, const wchar_t* text) {
            queue.Push({code, value, text ? text : L""});
        },
        L"", L"", L"", true, true, true);
    InstallRun::ConfigurePipeline(pipeline, state, folder, true, true, flags, L"");
    pipeline.Start();

    for (;;) {
        const StatusRecord record = queue.Pop();
        PrintStatus(record);
        InstallRun::RecordStatus(state, report, record.code, record.value, record.text);
        usage.OnStatus(record.code, record.value, record.text, pipeline.GetPackagePath());
        if (record.code == INSTALL_SUCCESS) return 0;
        if (InstallRun::EndsAttemptInFailure(record.code)) return 1;
    }
}

}  // namespace

int wmain() {
    if (::curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) g_InstallerConfig.CurlReady = false;
    Utils::SetProxyDecisionListener([](const std::wstring& line) { WriteText(line + L"\n"); });
    // As in the installer: the tracker takes the identity the settings have before the
    // switches apply, and its shutdown uploads while libcurl is still there.
    Reports::UsageInit();
    Settings::ApplyCommandLine(g_InstallerConfig, ::GetCommandLineW());
    const int exitCode = RunInstall();
    if (g_InstallerConfig.IsEnableAppUsage) Reports::UsageRelease();
    ::curl_global_cleanup();
    return exitCode;
}
