#include "app/install_run/usage_status_reports.h"

#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <vector>

#include "app/reports/usage_reports.h"
#include "pipeline/status_callback.h"
#include "utils/hard_disk_manager.h"
#include "utils/network_check.h"

namespace InstallRun {

namespace {

constexpr size_t kReasonCharacters = 200;

template <typename... Args>
std::wstring Format(const wchar_t* format, Args... args) {
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const int length = std::swprintf(buffer.data(), buffer.size(), format, args...);
        if (length >= 0 && static_cast<size_t>(length) < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

uint32_t NetworkState() {
    const HRESULT com = ::CoInitialize(nullptr);
    const uint32_t state = Utils::CheckNetwork();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return state;
}

// Clears the failed download away and says whether the folder can be written.
const wchar_t* PackageAccess(const std::wstring& packagePath) {
    constexpr const wchar_t* kDenied = L"无权限";
    if (::GetFileAttributesW(packagePath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!::DeleteFileW(packagePath.c_str())) return kDenied;
    }
    const HANDLE probe = ::CreateFileW(packagePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return kDenied;
    ::CloseHandle(probe);
    ::DeleteFileW(packagePath.c_str());
    return L"可读";
}

double FreeGigabytes(const std::wstring& packagePath) {
    Utils::HardDiskManager disk;
    const size_t slash = packagePath.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? packagePath : packagePath.substr(0, slash);
    if (!disk.CheckFreeSpace(folder)) return 0.0;
    return static_cast<double>(disk.BytesAvailableToCaller()) / (1024.0 * 1024.0 * 1024.0);
}

}  // namespace

std::wstring FitReason(std::wstring reason) {
    const size_t limit = kReasonCharacters - 1;
    if (reason.size() <= limit) return reason;
    size_t cut = limit;
    if (IS_HIGH_SURROGATE(reason[cut - 1])) --cut;
    reason.resize(cut);
    return reason;
}

void UsageStatusReports::ReportTask(const wchar_t* name, float elapsedSeconds, const std::wstring& reason) {
    Reports::UsageTrackTask(name, elapsedSeconds, reason, {{L"AB", abValue_}});
}

void UsageStatusReports::ReportLaunch() {
    if (launchReported_) return;
    launchReported_ = true;
    ReportTask(L"下载器启动");
}

void UsageStatusReports::OnStatus(int32_t code, double value, const std::wstring& text,
                                  const std::wstring& packagePath) {
    switch (code) {
    case DL_CODE_START:
        ReportLaunch();
        downloadStart_ = std::chrono::steady_clock::now();
        ReportTask(L"开始下载大包");
        break;
    case DL_CODE_SUCCESS: {
        const auto started = downloadStart_.value_or(std::chrono::steady_clock::now());
        const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - started;
        ReportTask(L"大包下载完毕", elapsed.count());
        break;
    }
    case DL_CODE_FAIL:
        ReportDownloadFailure(value, text, packagePath);
        break;
    case DL_CODE_MD5_NOTE:
        ReportFailureReason(value, text, true);
        break;
    case INSTALL_SUCCESS:
        ReportTask(L"安装成功");
        break;
    case IST_CODE_FAIL:
        ReportFailureReason(value, text, false);
        break;
    default:
        break;
    }
}

void UsageStatusReports::ReportDownloadFailure(double value, const std::wstring& text,
                                               const std::wstring& packagePath) {
    const uint32_t network = NetworkState();
    const wchar_t* access = PackageAccess(packagePath);
    const double freeGigabytes = FreeGigabytes(packagePath);
    ReportTask(L"下载失败原因", 0.0f,
               FitReason(Format(L"1.code=%ld；2.msg=%ls；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%ls；5.服务器连接状态code=%d",
                                static_cast<long>(value), text.c_str(), freeGigabytes, access,
                                static_cast<int>(network))));
}

void UsageStatusReports::ReportFailureReason(double value, const std::wstring& text, bool downloadFailure) {
    ReportTask(downloadFailure ? L"下载失败原因" : L"安装失败原因", 0.0f,
               FitReason(Format(L":1.code=%ld；2.msg=%ls", static_cast<long>(value), text.c_str())));
}

}  // namespace InstallRun
