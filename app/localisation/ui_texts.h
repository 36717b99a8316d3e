#pragma once
// The numbers of the installer's texts in the multi-language string table, which
// "language.json" fills in the chosen language; layouts refer to them as %{number}. The
// code's own texts come through Text, which falls back to the built-in Chinese wording
// when the skin gives none (a skin without "language.json" still says something).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Localisation {

enum class TextId : int32_t {
    LowDiskSpace = 104,
    InstallingStart = 115,     // the progress line as the page first shows it
    InstallingPattern = 116,   // the progress line, with one %d for the percent
    InstallingPatience = 117,  // the same after the first minute
    PromptNotice = 121,
    ProductRunning = 122,
    InvalidFolder = 123,
    PoorNetwork = 124,
    InstallFailed = 125,
    PromptMessage = 126,
    ChooseFolder = 127,
    NotAWebAddress = 138,
    // The download's detail line; numbers and texts go in through {0} and {1}.
    WaitingForNetwork = 139,
    TimeLeftPattern = 140,       // {0}: one of the three durations below
    SecondsPattern = 141,        // {0} seconds
    MinutesSecondsPattern = 142, // {0} minutes {1} seconds
    HoursMinutesPattern = 143,   // {0} hours {1} minutes
    // The network prompt after a proxy refused: {0} is what the proxy answered.
    ProxyRefusedPattern = 144,
    ProxyRefusedBy = 145,  // {0}: the proxy's "host:port", {1}: its status code
};

std::wstring Text(TextId id);
// The built-in Chinese wording alone, for a skin text that is there but unusable.
std::wstring BuiltInText(TextId id);
// A pattern's text with the values in their places: the skin's wording, or the built-in
// one where the skin's would drop a value.
std::wstring FilledText(TextId id, std::initializer_list<std::wstring_view> values);

}  // namespace Localisation
