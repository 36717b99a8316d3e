// The progress page's numbers and texts, and the reason texts of failures, as tables.
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/install_run/failure_reasons.h"
#include "app/main_window/download_meter.h"
#include "app/main_window/install_progress.h"

namespace {

using InstallProgress::DownloadPercent;
using InstallProgress::EffectiveDownloadScale;
using InstallProgress::InstallShare;
using InstallProgress::ProgressText;

// NaN and the infinities feed the out-of-range rows below. They are only ever passed in as inputs
// or expected out of a call, so no row compares NaN with itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The rows show the rule: a configured download share is taken only inside the closed range 0 to
// 1, both ends included. NaN, either infinity, and anything outside the range (for example -0.1,
// 1.0001 or 70) falls back to 0.7.
TEST(DownloadScaleTest, OnlyAShareFromZeroToOneIsTaken) {
    struct Case { double configured; double used; };
    const Case cases[] = {{0.7, 0.7}, {0.0, 0.0}, {1.0, 1.0}, {0.25, 0.25}, {kNaN, 0.7},
                          {kInf, 0.7}, {-kInf, 0.7}, {-0.1, 0.7}, {1.0001, 0.7}, {70.0, 0.7}};
    for (const Case& c : cases) {
        // The configured value is streamed after the check so a failing row names its own input.
        EXPECT_EQ(EffectiveDownloadScale(c.configured), c.used) << c.configured;
    }
}

TEST(DownloadPercentTest, FractionTimesShareTruncated) {
    struct Case { double value; double scale; int percent; };
    const Case cases[] = {{0.5, 0.7, 35},  {0.0, 0.7, 0},  {1.0, 0.7, 70},     {0.999, 0.7, 69},
                          {1.0, 1.0, 100}, {0.3, 0.7, 21}, {kNaN, 0.7, 0},     {-0.5, 0.7, 0},
                          {3.0, 0.7, 100}, {kInf, 0.7, 100}, {0.5, 0.0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadPercent(c.value, c.scale), c.percent) << c.value << " x " << c.scale;
    }
}

TEST(InstallShareTest, ReportsAdvanceTheBarInTheExactOrderOfOperations) {
    struct Case {
        const char* name;
        double scale;
        std::vector<double> reports;
        std::vector<int> percents;
    };
    const Case cases[] = {
        // 78, not 79: (1 - 0.7) x 0.3 + 0.7 is 0.78999... in double precision.
        {"three zeros", 0.7, {0, 0, 0}, {74, 78, 83}},
        {"climbs to the ceiling and stays", 0.7, {0, 0, 0, 0, 0, 0, 0, 0}, {74, 78, 83, 88, 92, 97, 98, 98}},
        {"a real value above the smoothed one wins", 0.7, {0.6, 0.1}, {88, 92}},
        {"0.98 after the ceiling", 0.7, {0, 0, 0, 0, 0, 0, 0.98}, {74, 78, 83, 88, 92, 97, 99}},
        {"whole package at once", 0.7, {1.0}, {100}},
        {"download share zero", 0.0, {0, 0.5}, {15, 50}},
        {"a NaN report counts as no progress", 0.7, {kNaN, kNaN}, {74, 78}},
        {"a report above 1 fills the bar, never beyond", 0.7, {7.0}, {100}},
    };
    // Each row gets a fresh InstallShare, because the smoothed value carries from one call to the
    // next.
    for (const Case& c : cases) {
        InstallShare share;
        std::vector<int> percents;
        // Next both advances the smoothed state and returns the bar, so the reports must be fed in
        // their table order.
        for (double report : c.reports) percents.push_back(share.Next(report, c.scale));
        EXPECT_EQ(percents, c.percents) << c.name;
    }
}

// The smoothed value belongs to the InstallShare object, not to one attempt. Three zero reports
// leave 3 × 0.15 = 0.45, and the next zero report goes on to 0.6, which is 70 + 30 × 0.6 = 88.
TEST(InstallShareTest, SecondAttemptContinuesFromTheFirst) {
    InstallShare share;
    for (int i = 0; i < 3; ++i) share.Next(0.0, 0.7);
    EXPECT_DOUBLE_EQ(share.Smoothed(), 0.45);
    EXPECT_EQ(share.Next(0.0, 0.7), 88);
}

// An empty pattern gives the built-in Chinese wording. That wording switches to its second phrase
// only when elapsed is strictly above 60 s, so 60.0 still gets the first. A skin pattern is used
// only with exactly one integer conversion (%d or %i, with flags and width allowed) and otherwise
// only %% escapes. %s, a second integer, a * width, no conversion at all, or a lone % at the end
// all fall back to the built-in text.
TEST(ProgressTextTest, WordingPatternsAndLimits) {
    struct Case {
        const char* name;
        std::wstring pattern;
        int percent;
        double elapsed;
        std::wstring text;
    };
    // In the huge-width row the width is held so the whole text is 64 characters: 63 spaces and
    // then the digit.
    const Case cases[] = {
        {"first minute", L"", 35, 0.0, L"正在安装中:35%，请稍候..."},
        {"exactly a minute", L"", 35, 60.0, L"正在安装中:35%，请稍候..."},
        {"after a minute", L"", 35, 60.5, L"正在安装中:35%，请耐心等待..."},
        {"skin pattern", L"Installing %d%%", 7, 0.0, L"Installing 7%"},
        {"skin pattern with width", L"[%3d]", 7, 0.0, L"[  7]"},
        {"skin pattern zero padded", L"%03d", 7, 0.0, L"007"},
        {"skin pattern left aligned", L"%-3d|", 7, 0.0, L"7  |"},
        {"skin pattern %i", L"%i%%", 99, 0.0, L"99%"},
        {"string conversion refused", L"%s %d", 7, 0.0, L"正在安装中:7%，请稍候..."},
        {"two integers refused", L"%d %d", 7, 0.0, L"正在安装中:7%，请稍候..."},
        {"star width refused", L"%*d", 7, 0.0, L"正在安装中:7%，请稍候..."},
        {"no conversion refused", L"100%%", 7, 0.0, L"正在安装中:7%，请稍候..."},
        {"lone percent at the end refused", L"%d%", 7, 0.0, L"正在安装中:7%，请稍候..."},
        {"huge width held", L"%99999999999d", 1, 0.0, std::wstring(63, L' ') + L"1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressText(c.pattern, c.percent, c.elapsed), c.text) << c.name;
    }
}

// The pattern would print 401 characters. The result stops at 249: the digit 5 and then 248 x's.
TEST(ProgressTextTest, LongPatternCutToTheLabelBuffer) {
    const std::wstring pattern = L"%d" + std::wstring(400, L'x');
    EXPECT_EQ(ProgressText(pattern, 5, 0.0), L"5" + std::wstring(248, L'x'));
}

// The code is truncated toward zero (-998.7 prints -998). NaN prints 0, and a code beyond the int
// range is held at 2147483647. The download text adds the disk figure rounded to two places
// (12.345 gives 12.35G), the access wording, and the server status as a signed 32-bit number, so
// 0xFFFF0000 prints -65536.
TEST(FailureReasonTest, Texts) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {"install", FailureReasons::FailureReasonText(-998.7, L"磁盘已满"), L":1.code=-998；2.msg=磁盘已满"},
        {"empty message", FailureReasons::FailureReasonText(0, L""), L":1.code=0；2.msg="},
        {"NaN code", FailureReasons::FailureReasonText(kNaN, L"x"), L":1.code=0；2.msg=x"},
        {"huge code held", FailureReasons::FailureReasonText(1e12, L"x"), L":1.code=2147483647；2.msg=x"},
        {"download",
         FailureReasons::DownloadFailureReasonText(28, L"Timeout was reached", 12.345, FailureReasons::kAccessReadable,
                                                   0x00010000),
         L"1.code=28；2.msg=Timeout was reached；3.缓存磁盘容量=12.35G；4.缓存读写权限=可读；5.服务器连接状态code=65536"},
        {"download, no space figure, no access",
         FailureReasons::DownloadFailureReasonText(22, L"", 0.0, FailureReasons::kAccessDenied, 0xFFFF0000),
         L"1.code=22；2.msg=；3.缓存磁盘容量=0.00G；4.缓存读写权限=无权限；5.服务器连接状态code=-65536"},
    };
    // The texts are built inside the table, so each row only compares finished strings.
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// Every result is held to 199 characters. After the 16-character prefix that leaves 183 for the
// message. A surrogate pair that would fill places 183 and 184 is dropped whole, and one that ends
// at place 183 is kept.
TEST(FailureReasonTest, LongTextsStopAtTheBufferAndNeverSplitACharacter) {
    const std::wstring prefix = L":1.code=1；2.msg=";  // 16 characters
    struct Case {
        const char* name;
        std::wstring message;
        std::wstring kept;
    };
    const std::wstring emoji = L"\U0001F600";  // a surrogate pair
    const Case cases[] = {
        {"fits exactly", std::wstring(183, L'a'), std::wstring(183, L'a')},
        {"one too many", std::wstring(184, L'a'), std::wstring(183, L'a')},
        {"long Chinese", std::wstring(500, L'错'), std::wstring(183, L'错')},
        // The pair would straddle the last place: it goes whole.
        {"pair at the edge", std::wstring(182, L'a') + emoji + L"b", std::wstring(182, L'a')},
        {"pair just inside", std::wstring(181, L'a') + emoji + L"b", std::wstring(181, L'a') + emoji},
    };
    for (const Case& c : cases) {
        const std::wstring text = FailureReasons::FailureReasonText(1, c.message);
        EXPECT_EQ(text, prefix + c.kept) << c.name;
        // The 199 ceiling is checked on every row, the surrogate rows included.
        EXPECT_LE(text.size(), 199u) << c.name;
    }
    // The download text, with its five parts and a 1000-character message, also stops at exactly
    // 199 characters.
    const std::wstring download =
        FailureReasons::DownloadFailureReasonText(1, std::wstring(1000, L'm'), 1.0, L"可读", 0);
    EXPECT_EQ(download.size(), 199u);
}

// What a downloader's progress text gives; anything else is no measurement at all.
TEST(DownloadMeterTest, ByteCountsComeOnlyFromAWellFormedText) {
    // Per the rows, only "received/total" is accepted: two non-negative decimal numbers, one
    // slash, and both numbers within range. Received above total is refused (7/3), yet 5/0 is
    // accepted, so that check does not refuse a total of zero.
    struct Case { const wchar_t* text; std::optional<InstallProgress::ByteCounts> counts; };
    const Case cases[] = {
        {L"123/456", InstallProgress::ByteCounts{123, 456}},
        {L"5/0", InstallProgress::ByteCounts{5, 0}},
        {L"268435456/268435456", InstallProgress::ByteCounts{268435456, 268435456}},
        {L"", std::nullopt},
        {L"LibCurl", std::nullopt},
        {L"7/3", std::nullopt},     // more than the whole
        {L"1/2/3", std::nullopt},
        {L"-1/3", std::nullopt},
        {L"/3", std::nullopt},
        {L"99999999999999999999/1", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto counts = InstallProgress::ParseByteCounts(c.text);
        // ASSERT stops the row before counts is dereferenced when the presence differs. The row is
        // labelled by its text's length.
        ASSERT_EQ(counts.has_value(), c.counts.has_value()) << std::wstring(c.text).size();
        if (counts) {
            EXPECT_EQ(counts->received, c.counts->received);
            EXPECT_EQ(counts->total, c.counts->total);
        }
    }
}

// Parts are joined with " · ": sizes, then speed, then time left. Only the parts that were
// measured appear, and a zero total shows the received amount alone. Units are binary, with at
// most one decimal and no trailing .0: 48.25 MiB reads 48.2 MB, and 2048 bytes reads 2 KB. Times
// of an hour or more drop the seconds: 2047 s is 34 min 7 s, but 31447 s is 8 h 44 min. A waiting
// reading shows only the waiting text.
TEST(DownloadMeterTest, DetailTextShowsOnlyWhatWasMeasured) {
    using InstallProgress::DownloadReading;
    // kMiB makes the expected sizes binary, so 512 × 1024 bytes reads 512 KB.
    constexpr int64_t kMiB = 1024 * 1024;
    // A reading is the byte counts, the waiting flag, then the speed and the seconds left. An
    // empty optional means that figure was not measured.
    struct Case { DownloadReading reading; const wchar_t* text; };
    const Case cases[] = {
        {{{0, 0}, false, std::nullopt, std::nullopt}, L""},
        {{{512 * 1024, 0}, false, std::nullopt, std::nullopt}, L"512 KB"},
        {{{48 * kMiB + kMiB / 4, 256 * kMiB}, false, 12.3 * kMiB, 17}, L"48.2 MB / 256 MB · 12.3 MB/s · 剩余 17 秒"},
        {{{100, 2048}, false, 100.0, 20}, L"100 B / 2 KB · 100 B/s · 剩余 20 秒"},
        {{{kMiB, 3 * 1024 * kMiB}, false, 1.5 * kMiB, 2047}, L"1 MB / 3 GB · 1.5 MB/s · 剩余 34 分 7 秒"},
        {{{kMiB, 3 * 1024 * kMiB}, false, 100.0 * 1024, 31447}, L"1 MB / 3 GB · 100 KB/s · 剩余 8 小时 44 分"},
        {{{kMiB, 10 * kMiB}, true, std::nullopt, std::nullopt}, L"等待网络…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallProgress::DetailText(c.reading), c.text);
    }
}

// The chosen language's words, with the numbers where that language puts them; a
// pattern of the language file that would drop a number or show a stray placeholder
// gives way to the Chinese one, and an empty waiting text to the Chinese one.
TEST(DownloadMeterTest, DetailTextInTheChosenWording) {
    using InstallProgress::DetailWording;
    using InstallProgress::DownloadReading;
    constexpr int64_t kMiB = 1024 * 1024;
    // The entries are, in order: the waiting text, the frame around the time left, and the
    // patterns for seconds, for minutes with seconds, and for hours with minutes. Each pattern
    // puts {0} and {1} where the language wants the numbers.
    const DetailWording korean{L"네트워크 대기 중…", L"{0} 남음", L"{0}초", L"{0}분 {1}초", L"{0}시간 {1}분"};
    // Each entry is unsound in its own way: an empty waiting text, a frame without {0}, a seconds
    // pattern that uses {1}, a minutes pattern with no {1}, and an hours pattern with {2}. Every
    // row using it ends in the built-in Chinese wording.
    const DetailWording broken{L"", L"noch", L"{1} s", L"{0} min", L"{0} h {2} min"};
    // 8 MiB remain at 1 MiB/s, which is 8 s left.
    const DownloadReading seconds{{2 * kMiB, 10 * kMiB}, false, 1.0 * kMiB, 8};
    // 2047 s is 34 × 60 + 7, that is 34 min 7 s.
    const DownloadReading minutes{{kMiB, 3 * 1024 * kMiB}, false, 1.5 * kMiB, 2047};
    // 31447 s is 8 h 44 min 7 s; the seconds are dropped once hours show.
    const DownloadReading hours{{kMiB, 3 * 1024 * kMiB}, false, 100.0 * 1024, 31447};
    const DownloadReading waiting{{kMiB, 10 * kMiB}, true, std::nullopt, std::nullopt};
    // The rows hold references, which is sound because the wordings and readings above outlive the
    // table.
    struct Case { const char* name; const DetailWording& wording; const DownloadReading& reading; const wchar_t* text; };
    const Case cases[] = {
        {"seconds", korean, seconds, L"2 MB / 10 MB · 1 MB/s · 8초 남음"},
        {"minutes", korean, minutes, L"1 MB / 3 GB · 1.5 MB/s · 34분 7초 남음"},
        {"hours", korean, hours, L"1 MB / 3 GB · 100 KB/s · 8시간 44분 남음"},
        {"waiting", korean, waiting, L"네트워크 대기 중…"},
        {"unsound seconds", broken, seconds, L"2 MB / 10 MB · 1 MB/s · 剩余 8 秒"},
        {"unsound minutes", broken, minutes, L"1 MB / 3 GB · 1.5 MB/s · 剩余 34 分 7 秒"},
        {"unsound hours", broken, hours, L"1 MB / 3 GB · 100 KB/s · 剩余 8 小时 44 分"},
        {"empty waiting", broken, waiting, L"等待网络…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallProgress::DetailText(c.reading, c.wording), c.text) << c.name;
    }
}

// The speed is averaged over the last few seconds, a pause since the last bytes lowers
// it, five seconds without a byte is waiting, and a download that starts over is
// measured anew.
TEST(DownloadMeterTest, SpeedWaitingAndStartingOver) {
    // Before Start the meter has nothing to wait for. After Start, reading 5000 ms or more past
    // the last byte (or past the start, when no byte has come) reports waiting.
    InstallProgress::DownloadMeter meter;
    EXPECT_FALSE(meter.Read(0).waiting) << "not started";
    meter.Start(0);
    // 4999 ms is still below the limit, and 5000 exactly already counts.
    EXPECT_FALSE(meter.Read(4999).waiting);
    EXPECT_TRUE(meter.Read(5000).waiting) << "no byte since the start";

    // Ten samples, one every 5 s, each 1000 bytes more than the last: 1000 to 10000 bytes of
    // 100000.
    for (uint64_t second = 1; second <= 10; ++second) meter.OnBytes(second * 5000, {int64_t(second) * 1000, 100000});
    // 1000 bytes every 5 s: 200 B/s over the window, whatever came before it.
    const auto steady = meter.Read(50000);
    ASSERT_TRUE(steady.bytesPerSecond);
    // 1000 bytes per 5000 ms is 200 B/s.
    EXPECT_NEAR(*steady.bytesPerSecond, 200.0, 1.0);
    // (100000 - 10000) / 200 = 450 seconds left.
    EXPECT_EQ(steady.secondsLeft, std::optional<int64_t>(450));
    // 5000 ms after the last sample, at 50000, the meter reads as waiting again.
    EXPECT_TRUE(meter.Read(55000).waiting);

    // A received count below the last one (500 after 10000) is taken as a new download. The old
    // samples no longer count, which is why the next read has no speed.
    meter.OnBytes(56000, {500, 100000});  // started over
    const auto anew = meter.Read(56500);
    EXPECT_FALSE(anew.waiting);
    EXPECT_FALSE(anew.bytesPerSecond) << "one sample is no speed";
    EXPECT_EQ(anew.counts.received, 500);
}

}  // namespace
