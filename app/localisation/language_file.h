#pragma once
// Reading "language.json": an array (or object) of elements, each with an integer "id"
// and one text per language code. Skin files are untrusted: anything malformed is
// skipped, never thrown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Localisation {

struct LanguageText {
    int32_t id = 0;      // "id", 0 when missing
    std::string utf8;    // the text in the requested language, empty when missing
};

// Every element's text in one language, in document order; nullopt when the document
// does not parse. Elements that are not objects, and those whose "id" is not an
// integer, are left out.
std::optional<std::vector<LanguageText>> ReadLanguageTexts(std::string_view json, std::string_view code);

}  // namespace Localisation
