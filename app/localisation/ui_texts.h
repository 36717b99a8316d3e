#pragma once
// The numbers of the installer's texts in the multi-language string table, which
// "language.json" fills in the chosen language; layouts refer to them as %{number}. The
// code's own texts come through Text, which falls back to the built-in Chinese wording
// when the skin gives none (a skin without "language.json" still says something).
#include <cstdint>
#include <string>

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
};

std::wstring Text(TextId id);

}  // namespace Localisation
