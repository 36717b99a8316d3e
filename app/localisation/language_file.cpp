/*
 * Parses the language document in relaxed syntax and turns each object element into an id and the
 * text stored under the requested code, so one call yields a whole language's strings in document
 * order.
 */
#include "app/localisation/language_file.h"

#include "utils/json_reader.h"

namespace Localisation {
namespace {

// A missing or null "id" counts as 0, which keeps the element; only an id that is present but that
// AsInt32 cannot read drops it.
std::optional<int32_t> IdOf(const Utils::Json::Value& element) {
    const Utils::Json::Value* id = element.Find("id");
    if (!id || id->IsNull()) return 0;
    return id->AsInt32();
}

}  // namespace

std::optional<std::vector<LanguageText>> ReadLanguageTexts(std::string_view json, std::string_view code) {
    const std::optional<Utils::Json::Value> document = Utils::Json::Parse(json, Utils::Json::Syntax::Relaxed);
    if (!document) return std::nullopt;

    std::vector<LanguageText> texts;
    for (const Utils::Json::Value& element : document->elements()) {
        if (!element.IsObject()) continue;
        const std::optional<int32_t> id = IdOf(element);
        if (!id) continue;
        const Utils::Json::Value* text = element.Find(code);
        // A missing or non-string text becomes an empty string instead of dropping the element.
        texts.push_back({*id, text && text->IsString() ? text->text() : std::string()});
    }
    return texts;
}

}  // namespace Localisation
