#pragma once
// The usage reports an install attempt's status codes lead to: the launch report once
// per run, the download start and its duration, the install's success, and the reasons
// of failures. The window and the console runner both report through here.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace InstallRun {

class UsageStatusReports {
public:
    // Events carry abBeforeLaunch until the first download start that finds the launch
    // unreported; from then on the configured value.
    UsageStatusReports(std::wstring abBeforeLaunch, std::wstring configuredAb)
        : abValue_(std::move(abBeforeLaunch)), configuredAb_(std::move(configuredAb)) {}

    // The "AB" value every event of the run carries now.
    const std::wstring& AbValue() const noexcept { return abValue_; }

    // "下载器启动", at most once per run.
    void ReportLaunch();

    bool IsLaunchReported() const noexcept { return launchReported_; }

    // packagePath is where the failed download was being written (for 1004).
    void OnStatus(int32_t code, double value, const std::wstring& text, const std::wstring& packagePath);

    // Seconds since the download started (0 before it did).
    float DownloadSeconds() const;

private:
    void ReportTask(const wchar_t* name, float elapsedSeconds = 0.0f, const std::wstring& reason = L"");

    std::wstring abValue_;
    std::wstring configuredAb_;
    bool launchReported_ = false;
    std::optional<std::chrono::steady_clock::time_point> downloadStart_;
};

}  // namespace InstallRun
