/*
 * Connects the skin's "language.json" to the multi-language string table. ApplyLanguage reads and
 * parses the file and stores every text under its id. The other entry points wrap it with a
 * relayout, label fitting or a settings update, acting on the LanguageControls the window
 * supplies. Only ApplyLanguageIndex records the index used in g_InstallerConfig.Language.
 */
#include "app/localisation/localisation.h"

#include <windows.h>

#include "app/localisation/language_file.h"
#include "app/localisation/language_list.h"
#include "app/settings/installer_config.h"
#include "ui/core/multi_language.h"
#include "ui/core/skin_resources.h"
#include "utils/code_page.h"
#include "utils/folders.h"

namespace Localisation {
namespace {

constexpr wchar_t kLanguageFileName[] = L"language.json";
// Labels whose fixed width is refitted after a language change, since their texts' lengths differ
// between languages.
constexpr const wchar_t* kFittedControls[] = {L"lbLanguage", L"lbInstallPath", L"backBtn"};

std::wstring WideCode(int index) {
    // The index must lie inside kLanguageCodes; GetSelectedLanguageCode checks it before calling.
    const std::string_view code = kLanguageCodes[static_cast<size_t>(index)];
    return std::wstring(code.begin(), code.end());
}

}  // namespace

int ApplyLanguage(int index, const std::wstring& code) {
    const SkinUI::SkinFileRead file = SkinUI::ReadSkinFile(kLanguageFileName);
    // An unreadable, empty or oversized file returns 0 before any text is touched.
    if (!file.ok || file.bytes.empty() || file.bytes.size() > SkinUI::kMaxSkinFileBytes) return 0;

    // Codes are plain ASCII; anything else matches no language.
    const std::string narrowCode = Utils::WideToMultiByte(code, CP_UTF8);
    // ResolveLanguageIndex always yields a valid list index, so the kLanguageCodes lookup below
    // stays in range.
    const int used = ResolveLanguageIndex(index, narrowCode);
    const auto texts = ReadLanguageTexts(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
        kLanguageCodes[static_cast<size_t>(used)]);
    // A document that does not parse still reports the resolved index, and the table stays as it
    // was.
    if (!texts) return used;
    for (const LanguageText& text : *texts) {
        // Texts are converted from UTF-8 and stored even when empty; Text in ui_texts treats an
        // empty entry like a missing one and falls back to the built-in wording.
        SkinUI::SetMultiLanguageString(text.id, Utils::MultiByteToWide(text.utf8, CP_UTF8));
    }
    return used;
}

int ApplyLanguageIndex(int index, LanguageControls& controls) {
    // An empty code lets the index alone decide the language.
    const int used = ApplyLanguage(index, L"");
    controls.RequestLayout();
    for (const wchar_t* name : kFittedControls) controls.FitWidthToText(name);
    g_InstallerConfig.Language = used;
    return used;
}

int ApplyInstalledLanguage(const std::wstring& folder, LanguageControls& controls) {
    std::wstring code;
    const std::wstring configFile = folder + L"\\config.ini";
    if (Utils::IsExistingFile(configFile)) {
        wchar_t value[MAX_PATH] = {};
        ::GetPrivateProfileStringW(L"Install", L"Language", L"en-US", value, MAX_PATH, configFile.c_str());
        code = value;
    }
    // Index 0 means that no config file, or a code not in the list, gives English.
    const int used = ApplyLanguage(0, code);
    controls.RequestLayout();
    return used;
}

std::wstring GetSelectedLanguageCode(const LanguageControls& controls) {
    const std::optional<int> selected = controls.SelectedLanguageIndex();
    if (!selected || !IsLanguageIndex(*selected)) return L"";
    return WideCode(*selected);
}

int GetDefaultLanguageIndex() {
    return LanguageIndexForDisplayLanguage(::GetUserDefaultUILanguage());
}

}  // namespace Localisation
