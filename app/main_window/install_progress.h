#pragma once
// The numbers and the text of the progress page: the download fills the bar up to the
// download share, the package's own progress fills the rest, smoothed so that every
// report moves the bar on.
#include <string>
#include <string_view>

namespace InstallProgress {

inline constexpr double kDefaultDownloadScale = 0.7;

// The download share of the bar as configured, or the default when the setting is not
// a number from 0 to 1 (a NaN, infinite, negative or larger share would push the bar
// and its text outside 0..100).
double EffectiveDownloadScale(double configured);

// Whole percent for a download fraction: value x scale x 100, truncated, held to 0..100.
int DownloadPercent(double value, double scale);

// The package's fraction done, smoothed: each report advances by at least 0.15 of the
// install share until 0.95 of it, and a real value above that wins. Lives as long as the
// window, so a second attempt continues from where the first one ended.
class InstallShare {
public:
    // Whole percent after one install report; held to 0..100.
    int Next(double value, double scale);
    double Smoothed() const noexcept { return smoothed_; }

private:
    double smoothed_ = 0.0;
};

// The wording of the progress line when the skin's pattern gives none, in the chosen
// language: one pattern for the first minute, one that asks for patience after it.
// A pattern that is not sound (a language file is skin data) falls back to Chinese.
struct ProgressWording {
    std::wstring_view waiting = L"正在安装中:%d%%，请稍候...";
    std::wstring_view patience = L"正在安装中:%d%%，请耐心等待...";
};

// The progress label's text. A pattern from the skin (the label's user data) is used
// when it holds exactly one integer conversion and nothing else but "%%"; otherwise
// the wording, which asks for patience after the first minute.
std::wstring ProgressText(std::wstring_view skinPattern, int percent, double elapsedSeconds,
                          const ProgressWording& wording = {});

}  // namespace InstallProgress
