/*
 * Computes the install page's percent and its label. During the download the percent is the
 * download's fraction scaled by the download share. Afterwards InstallShare maps the install stage
 * onto the remaining share, advancing a smoothed value by a step per call up to 0.95 unless a
 * higher value is reported, so the bar keeps moving. ProgressText formats the percent with the
 * first usable printf-style pattern (the skin's, then the wording's, then the built-in one).
 */
#include "app/main_window/install_progress.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/install_run/bounded_text.h"

namespace InstallProgress {
namespace {

constexpr double kSmoothingStep = 0.15;
// The smoothed value alone never passes 0.95; only a reported value above it does.
constexpr double kSmoothingCeiling = 0.95;
constexpr double kPatienceAfterSeconds = 60.0;
// The label's text was printed into a 250-character buffer.
constexpr size_t kTextBufferCharacters = 250;

int WholePercent(double percent) {
    // Negative and NaN percents give 0, anything at or above 100 gives 100, and fractions are cut:
    // 99.9 gives 99.
    if (!(percent > 0.0)) return 0;  // also NaN
    if (percent >= 100.0) return 100;
    return static_cast<int>(percent);
}

bool IsFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'0' || c == L'#'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// printf-style rendering of a pattern with exactly one %d/%i (flags, width and precision
// allowed, as in "%3d"); nullopt for any other conversion, a '*', or a second integer.
std::optional<std::wstring> FormatOneInteger(std::wstring_view pattern, int value) {
    std::wstring text;
    bool used = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != L'%') {
            text += pattern[i];
            continue;
        }
        // A trailing lone '%' makes the pattern unusable.
        if (++i >= pattern.size()) return std::nullopt;
        if (pattern[i] == L'%') {
            text += L'%';
            continue;
        }
        bool leftAlign = false, zeroPad = false, plus = false, space = false;
        for (; i < pattern.size() && IsFlag(pattern[i]); ++i) {
            leftAlign |= pattern[i] == L'-';
            zeroPad |= pattern[i] == L'0';
            plus |= pattern[i] == L'+';
            space |= pattern[i] == L' ';
        }
        size_t width = 0;
        // Width and precision are capped at 64, which bounds the padding a skin pattern can ask
        // for.
        for (; i < pattern.size() && IsDigit(pattern[i]); ++i) width = std::min<size_t>(width * 10 + (pattern[i] - L'0'), 64);
        std::optional<size_t> precision;
        if (i < pattern.size() && pattern[i] == L'.') {
            precision = 0;
            for (++i; i < pattern.size() && IsDigit(pattern[i]); ++i) *precision = std::min<size_t>(*precision * 10 + (pattern[i] - L'0'), 64);
        }
        // A length modifier such as "%ld", any other conversion, a '*' or a second integer all
        // reject the pattern.
        if (i >= pattern.size() || (pattern[i] != L'd' && pattern[i] != L'i') || used) return std::nullopt;
        used = true;

        // The magnitude is taken as long long so that the most negative int negates without
        // overflow.
        std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long long>(value) : value);
        if (precision) {
            // As in printf, "%.0d" with the value 0 prints no digits.
            if (*precision == 0 && value == 0) digits.clear();
            if (digits.size() < *precision) digits.insert(0, *precision - digits.size(), L'0');
        }
        // A minus sign wins over '+', which wins over ' '.
        const std::wstring sign = value < 0 ? L"-" : plus ? L"+" : space ? L" " : L"";
        std::wstring field = sign + digits;
        // Zero padding goes after the sign and is ignored when a precision is given: "%05d" with
        // -42 gives "-0042", "%5d" gives "  -42".
        if (field.size() < width) {
            const size_t fill = width - field.size();
            if (leftAlign) field.append(fill, L' ');
            else if (zeroPad && !precision) field.insert(sign.size(), fill, L'0');
            else field.insert(0, fill, L' ');
        }
        text += field;
    }
    // A pattern without an integer conversion is rejected too, so the percent is never dropped.
    if (!used) return std::nullopt;
    return text;
}

}  // namespace

double EffectiveDownloadScale(double configured) {
    // Out-of-range and NaN shares fall back to kDefaultDownloadScale, since both comparisons fail
    // for NaN.
    return configured >= 0.0 && configured <= 1.0 ? configured : kDefaultDownloadScale;
}

int DownloadPercent(double value, double scale) {
    return WholePercent(value * scale * 100.0);
}

int InstallShare::Next(double value, double scale) {
    // Example: smoothed 0 and value 0.1 give stepped 0.15 and done 0.15; with scale 0.3, (0.7 ×
    // 0.15 + 0.3) × 100 = 40.5, shown as 40.
    const double stepped = std::min(smoothed_ + kSmoothingStep, kSmoothingCeiling);
    // A NaN report must not stick in the smoothed value.
    const double done = value > stepped ? value : stepped;
    smoothed_ = done;
    // The order of operations is part of the result: 0.3 x 0.3 + 0.7 gives 78.999...
    return WholePercent(((1.0 - scale) * done + scale) * 100.0);
}

std::wstring ProgressText(std::wstring_view skinPattern, int percent, double elapsedSeconds,
                          const ProgressWording& wording) {
    // After the first minute the patience wording replaces the waiting one, but only when the skin
    // gives no usable pattern.
    const bool patience = elapsedSeconds > kPatienceAfterSeconds;
    const ProgressWording builtIn;
    std::optional<std::wstring> text;
    if (!skinPattern.empty()) text = FormatOneInteger(skinPattern, percent);
    if (!text) text = FormatOneInteger(patience ? wording.patience : wording.waiting, percent);
    if (!text) text = FormatOneInteger(patience ? builtIn.patience : builtIn.waiting, percent);
    // The text is limited by the label's 250-character buffer.
    return BoundedText::CutToBuffer(std::move(*text), kTextBufferCharacters);
}

}  // namespace InstallProgress
