#pragma once
// The fourteen languages the installer can show and hand to the package, in the order
// the language combo box lists them: a combo index is a language index.
#include <array>
#include <cstdint>
#include <string_view>

namespace Localisation {

inline constexpr std::array<std::string_view, 14> kLanguageCodes = {
    "en-US", "zh-CN", "zh-TW", "id-ID", "tr-TR", "de-DE", "fr-FR",
    "es-ES", "pt-PT", "ja-JP", "ko-KR", "pl-PL", "nl-NL", "it-IT"};

inline constexpr int kLanguageCount = static_cast<int>(kLanguageCodes.size());

constexpr bool IsLanguageIndex(int index) { return index >= 0 && index < kLanguageCount; }

// Position of the code in the list (exact, case-sensitive), or -1.
int LanguageIndexOfCode(std::string_view code);

// The language a texts file is read in: the code's index when a known code is given;
// otherwise the given index, or 0 when that is not in the list either.
int ResolveLanguageIndex(int index, std::string_view code);

// The language for a Windows display language (a LANGID); 0 (English) for anything not
// listed.
int LanguageIndexForDisplayLanguage(uint16_t langId);

}  // namespace Localisation
