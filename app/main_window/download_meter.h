#pragma once
// The detail line under the progress bar while the package downloads: what has arrived
// of how much, how fast it arrives now and how long the rest takes at that speed, or
// that the connection waits. Only what was measured is shown: no speed before bytes
// have flowed for a second, no time left without a known size or a speed.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace InstallProgress {

struct ByteCounts {
    int64_t received = 0;
    int64_t total = 0;  // 0 when the size is not known
};

// The byte counts a download progress report carries ("RECEIVED/TOTAL", see
// DownloadProgressText); nothing for any other text.
std::optional<ByteCounts> ParseByteCounts(std::wstring_view text);

struct DownloadReading {
    ByteCounts counts;
    bool waiting = false;                 // no byte for kWaitingAfterMs
    std::optional<double> bytesPerSecond;  // averaged over the last few seconds
    std::optional<int64_t> secondsLeft;
};

class DownloadMeter {
public:
    static constexpr uint64_t kWaitingAfterMs = 5000;
    static constexpr uint64_t kSpeedWindowMs = 4000;

    // A download (or a retry) starts: nothing has arrived yet.
    void Start(uint64_t nowMs);
    // A progress report. Counts that go down (a download started over) start the
    // measurement over.
    void OnBytes(uint64_t nowMs, ByteCounts counts);
    DownloadReading Read(uint64_t nowMs) const;
    bool Started() const noexcept { return started_; }

private:
    struct Sample {
        uint64_t atMs;
        int64_t received;
    };
    bool started_ = false;
    uint64_t lastGrowthMs_ = 0;
    ByteCounts counts_;
    std::deque<Sample> samples_;  // the last kSpeedWindowMs and one before
};

// The words of the line in the chosen language; the built-in ones are Chinese. The
// patterns take their numbers through "{0}" and "{1}" (see FillPlaceholders); one that
// is not sound (a language file is skin data) gives way to its Chinese counterpart.
struct DetailWording {
    std::wstring_view waiting = L"等待网络…";
    std::wstring_view timeLeft = L"剩余 {0}";               // {0}: the duration below
    std::wstring_view seconds = L"{0} 秒";                  // under a minute
    std::wstring_view minutesSeconds = L"{0} 分 {1} 秒";    // under an hour
    std::wstring_view hoursMinutes = L"{0} 小时 {1} 分";
};

// "48.2 MB / 256 MB · 12.3 MB/s · 剩余 17 秒", the parts that were measured, or "等待网络…".
std::wstring DetailText(const DownloadReading& reading, const DetailWording& wording = {});

}  // namespace InstallProgress
