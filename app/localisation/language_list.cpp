#include "app/localisation/language_list.h"

#include <algorithm>

namespace Localisation {
namespace {

struct DisplayLanguage {
    uint16_t langId;
    int index;
};

// Spanish has twenty sub-languages (1034, 2058, ... 20490), one per 1024 step.
constexpr uint16_t kSpanishPrimary = 0x0A;
constexpr int kSpanishIndex = 7;

constexpr DisplayLanguage kDisplayLanguages[] = {
    {1033, 0},   // English (United States)
    {2052, 1},   // Chinese (PRC): Simplified Chinese is a language of the list
    {1028, 2},   // Chinese (Taiwan)
    {1057, 3},   // Indonesian
    {1055, 4},   // Turkish
    {1031, 5},   // German (Germany)
    {1036, 6},   // French (France)
    {1046, 8},   // Portuguese (Brazil)
    {2070, 8},   // Portuguese (Portugal), whose code the list carries
    {1041, 9},   // Japanese
    {1042, 10},  // Korean
    {1045, 11},  // Polish
    {1043, 12},  // Dutch (Netherlands)
    {2067, 12},  // Dutch (Belgium)
    {1040, 13},  // Italian (Italy)
};

}  // namespace

int LanguageIndexOfCode(std::string_view code) {
    const auto found = std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code);
    return found == kLanguageCodes.end() ? -1 : static_cast<int>(found - kLanguageCodes.begin());
}

int ResolveLanguageIndex(int index, std::string_view code) {
    if (!code.empty()) {
        const int ofCode = LanguageIndexOfCode(code);
        if (ofCode >= 0) return ofCode;
    }
    return IsLanguageIndex(index) ? index : 0;
}

int LanguageIndexForDisplayLanguage(uint16_t langId) {
    const uint16_t primary = langId & 0x3FF;
    const uint16_t sub = langId >> 10;
    if (primary == kSpanishPrimary && sub >= 1 && sub <= 20) return kSpanishIndex;
    for (const DisplayLanguage& entry : kDisplayLanguages) {
        if (entry.langId == langId) return entry.index;
    }
    return 0;
}

}  // namespace Localisation
