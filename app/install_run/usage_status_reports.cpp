/*
 * Turns the pipeline's status codes into usage task reports, each tagged with an AB attribute.
 * OnStatus takes one code at a time, in arrival order, and keeps the launch flag, AB value and
 * download start time between calls. Download failures also gather free space, folder access and
 * network state at that moment.
 */
#include "app/install_run/usage_status_reports.h"

#include <windows.h>

#include "app/install_run/failure_reasons.h"
#include "app/install_run/package_folder_access.h"
#include "app/reports/usage_reports.h"
#include "pipeline/status_callback.h"
#include "utils/com_apartment.h"
#include "utils/folders.h"
#include "utils/hard_disk_manager.h"
#include "utils/network_check.h"
#include "utils/unique_handle.h"

namespace InstallRun {

namespace {

constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;

// The COM apartment is held only for the duration of the network check.
uint32_t NetworkState() {
    const Utils::ComApartment apartment;
    return Utils::CheckNetwork();
}

double FreeGiBOnDriveOf(const std::wstring& path) {
    wchar_t drive[3] = {};
    _wsplitpath_s(path.c_str(), drive, 3, nullptr, 0, nullptr, 0, nullptr, 0);
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(drive);  // a failed query leaves 0
    return static_cast<double>(disk.BytesAvailableToCaller()) / kBytesPerGiB;
}

}  // namespace

void UsageStatusReports::ReportTask(const wchar_t* name, float elapsedSeconds, const std::wstring& reason) {
    Reports::UsageTrackTask(name, elapsedSeconds, reason, {{L"AB", abValue_}});
}

void UsageStatusReports::ReportLaunch() {
    // The launch report goes out at most once per object, however many downloads start.
    if (launchReported_) return;
    launchReported_ = true;
    ReportTask(L"下载器启动");
}

float UsageStatusReports::DownloadSeconds() const {
    // Before any download-start code there is no start time, and the elapsed time is 0.
    if (!downloadStart_) return 0.0f;
    const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - *downloadStart_;
    return elapsed.count();
}

void UsageStatusReports::OnStatus(int32_t code, double value, const std::wstring& text,
                                  const std::wstring& packagePath) {
    switch (code) {
    case DL_CODE_START:
        // The configured AB value is taken only before the first launch report, so later starts
        // keep the value already reported.
        if (!launchReported_) abValue_ = configuredAb_;
        ReportLaunch();
        // Each download start restarts the clock, so the success report times only the latest
        // download.
        downloadStart_ = std::chrono::steady_clock::now();
        ReportTask(L"开始下载大包");
        break;
    case DL_CODE_SUCCESS:
        ReportTask(L"大包下载完毕", DownloadSeconds());
        break;
    case DL_CODE_FAIL:
        ReportTask(L"下载失败原因", 0.0f,
                   FailureReasons::DownloadFailureReasonText(value, text, FreeGiBOnDriveOf(packagePath),
                                                             PackageFolderAccess(packagePath), NetworkState()));
        break;
    // This code's reason uses the shorter text, without the disk, access and network parts.
    case DL_CODE_MD5_NOTE:
        ReportTask(L"下载失败原因", 0.0f, FailureReasons::FailureReasonText(value, text));
        break;
    case INSTALL_SUCCESS:
        ReportTask(L"安装成功");
        break;
    case IST_CODE_FAIL:
        ReportTask(L"安装失败原因", 0.0f, FailureReasons::FailureReasonText(value, text));
        break;
    default:
        break;
    }
}

}  // namespace InstallRun
