/*
 * Turns the downloader's "RECEIVED/TOTAL" reports into the detail line. DownloadMeter keeps the
 * latest counts, the time the received count last grew, and a short queue of samples. OnBytes
 * feeds it, Read derives waiting, speed and time left for a given moment, and DetailText words the
 * reading. Times are caller-supplied milliseconds and their differences are taken unsigned, so
 * nowMs is expected never to go backwards.
 */
#include "app/main_window/download_meter.h"

#include <cmath>
#include <cwchar>
#include <iterator>

#include "app/localisation/placeholder_text.h"

namespace InstallProgress {
namespace {

constexpr wchar_t kSeparator[] = L" · ";
// Speed is withheld until the oldest sample is at least a second old, so one early report cannot
// show a wild figure.
constexpr uint64_t kShortestSpeedSpanMs = 1000;

// "512 KB", "48.2 MB", "256 MB", "2.1 GB": three significant figures at most.
std::wstring Size(double bytes) {
    const wchar_t* units[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    size_t unit = 0;
    // Division stops at TB, so larger sizes print as a large number of TB.
    while (bytes >= 1024.0 && unit + 1 < std::size(units)) {
        bytes /= 1024.0;
        ++unit;
    }
    wchar_t text[32];
    // Bytes, values of 100 or more and whole numbers print without a decimal and are floored:
    // 150.7 MB gives "150 MB", while 48.25 MB gives "48.2 MB".
    if (unit == 0 || bytes >= 100.0 || bytes == std::floor(bytes)) {
        std::swprintf(text, std::size(text), L"%.0f %ls", std::floor(bytes), units[unit]);
    } else {
        // Cut, not rounded, so the size never claims more than has arrived; the tiny
        // allowance keeps 12.3 from printing as 12.2 after the division.
        std::swprintf(text, std::size(text), L"%.1f %ls", std::floor(bytes * 10.0 + 1e-6) / 10.0, units[unit]);
    }
    return text;
}

// The pattern of the wording filled in, or its built-in counterpart when the wording's
// is not sound.
std::wstring Worded(std::wstring_view DetailWording::*pattern, const DetailWording& wording,
                    std::initializer_list<std::wstring_view> values) {
    // The member pointer picks the same pattern in the given wording and in the
    // default-constructed one, so the fallback is always the matching Chinese pattern.
    if (auto text = Localisation::FillPlaceholders(wording.*pattern, values)) return std::move(*text);
    return Localisation::FillPlaceholders(DetailWording{}.*pattern, values).value_or(L"");
}

std::wstring Duration(int64_t seconds, const DetailWording& wording) {
    // Example: 75 s gives minutesSeconds with {1, 15}; 3725 s gives hoursMinutes with {1, 2},
    // dropping the seconds.
    if (seconds < 60) return Worded(&DetailWording::seconds, wording, {std::to_wstring(seconds)});
    if (seconds < 3600) {
        return Worded(&DetailWording::minutesSeconds, wording,
                      {std::to_wstring(seconds / 60), std::to_wstring(seconds % 60)});
    }
    return Worded(&DetailWording::hoursMinutes, wording,
                  {std::to_wstring(seconds / 3600), std::to_wstring(seconds % 3600 / 60)});
}

bool ParseCount(std::wstring_view digits, int64_t& value) {
    // At most 18 digits keeps value * 10 + digit inside int64_t; an empty part, a sign or a space
    // is rejected.
    if (digits.empty() || digits.size() > 18) return false;
    value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    return true;
}

}  // namespace

std::optional<ByteCounts> ParseByteCounts(std::wstring_view text) {
    const size_t slash = text.find(L'/');
    if (slash == std::wstring_view::npos) return std::nullopt;
    ByteCounts counts;
    // Both sides must be pure digits: "12/" and "12/abc" give nothing.
    if (!ParseCount(text.substr(0, slash), counts.received) || !ParseCount(text.substr(slash + 1), counts.total)) {
        return std::nullopt;
    }
    // A received count above a known total is rejected; with a total of 0, any received count is
    // accepted.
    if (counts.total != 0 && counts.received > counts.total) return std::nullopt;
    return counts;
}

void DownloadMeter::Start(uint64_t nowMs) {
    started_ = true;
    lastGrowthMs_ = nowMs;
    counts_ = {};
    samples_.clear();
}

void DownloadMeter::OnBytes(uint64_t nowMs, ByteCounts counts) {
    if (!started_) Start(nowMs);
    // A lower count means the download started over, so the samples and the growth time restart
    // from now.
    if (counts.received < counts_.received) {
        Start(nowMs);
    }
    // A sample is added when bytes grew, and also as the first sample after a start even without
    // growth; that sample is the speed's starting point.
    if (counts.received > counts_.received || samples_.empty()) {
        if (counts.received > counts_.received) lastGrowthMs_ = nowMs;
        samples_.push_back({nowMs, counts.received});
    }
    // The total is taken from every report, even one without growth.
    counts_ = counts;
    // Keep one sample older than the window, so that the window is always spanned.
    while (samples_.size() > 2 && nowMs - samples_[1].atMs > kSpeedWindowMs) samples_.pop_front();
}

DownloadReading DownloadMeter::Read(uint64_t nowMs) const {
    DownloadReading reading;
    reading.counts = counts_;
    if (!started_) return reading;
    // Waiting is judged from the last growth, not the last report, so reports that repeat the same
    // count still show waiting after 5 s.
    reading.waiting = nowMs - lastGrowthMs_ >= kWaitingAfterMs;
    if (reading.waiting || samples_.size() < 2) return reading;
    // From the oldest sample kept up to now: a pause since the last bytes lowers the speed.
    const Sample& oldest = samples_.front();
    const uint64_t span = nowMs - oldest.atMs;
    if (span < kShortestSpeedSpanMs) return reading;
    // Example: oldest sample 10 MB at 0 ms, now 18 MB at 4000 ms gives 8 MB × 1000 / 4000 = 2
    // MB/s; with a 28 MB total, ceil(10 / 2) = 5 s are left.
    const double speed = static_cast<double>(counts_.received - oldest.received) * 1000.0 / static_cast<double>(span);
    // A zero speed, with no growth since the oldest sample, gives neither speed nor time left.
    if (!(speed > 0.0)) return reading;
    reading.bytesPerSecond = speed;
    if (counts_.total > 0) {
        reading.secondsLeft = static_cast<int64_t>(std::ceil(static_cast<double>(counts_.total - counts_.received) / speed));
    }
    return reading;
}

std::wstring DetailText(const DownloadReading& reading, const DetailWording& wording) {
    // Only an empty waiting text falls back here; the patterns fall back in Worded whenever they
    // are not sound.
    if (reading.waiting) return std::wstring(wording.waiting.empty() ? DetailWording{}.waiting : wording.waiting);
    // Before any byte, and without a known size, the line is empty.
    if (reading.counts.received <= 0 && reading.counts.total <= 0) return L"";
    std::wstring text = Size(static_cast<double>(reading.counts.received));
    if (reading.counts.total > 0) text += L" / " + Size(static_cast<double>(reading.counts.total));
    if (reading.bytesPerSecond) text += kSeparator + Size(*reading.bytesPerSecond) + L"/s";
    if (reading.secondsLeft) {
        text += kSeparator + Worded(&DetailWording::timeLeft, wording, {Duration(*reading.secondsLeft, wording)});
    }
    return text;
}

}  // namespace InstallProgress
