#pragma once
// The installer's texts in the chosen language: "language.json" of the skin fills the
// framework's multi-language string table, and the language index is kept in the
// settings record. A skin without "language.json" or a language combo box changes
// nothing: its layouts carry their own texts.
#include <optional>
#include <string>

namespace Localisation {

// What the language code needs of the window; the window implements it with its
// controls, tests with plain objects.
class LanguageControls {
public:
    virtual ~LanguageControls() = default;
    // The selected item of "languageCombo"; nullopt when the layout has no combo.
    virtual std::optional<int> SelectedLanguageIndex() const = 0;
    // Asks the root control for a new layout after texts changed.
    virtual void RequestLayout() = 0;
    // Sets a control's fixed width to its measured text (plus its left text padding),
    // when the layout has a control of that name.
    virtual void FitWidthToText(const wchar_t* controlName) = 0;
};

// Loads one language's texts into the string table. A known code decides the language;
// otherwise the index does (0 when it is not in the list). Returns the index used, or 0
// when the skin has no readable "language.json" (then nothing changes).
int ApplyLanguage(int index, const std::wstring& code);

// ApplyLanguage by index, then a new layout, the labels fitted to their new texts, and
// the index kept in the settings record.
int ApplyLanguageIndex(int index, LanguageControls& controls);

// The language of a previous install, read from "Language" in its folder's "config.ini"
// ("en-US" when the key is missing, nothing when the file is); then a new layout.
int ApplyInstalledLanguage(const std::wstring& folder, LanguageControls& controls);

// The code handed to the package: the combo's language, or "" without a combo.
std::wstring GetSelectedLanguageCode(const LanguageControls& controls);

// The language of the user's Windows display language.
int GetDefaultLanguageIndex();

}  // namespace Localisation
