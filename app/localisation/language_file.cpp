#include "app/localisation/language_file.h"

#include <json/json.h>

#include <memory>

namespace Localisation {
namespace {

std::optional<int32_t> IdOf(const Json::Value& element) {
    const Json::Value& id = element["id"];
    if (id.isNull()) return 0;
    if (!id.isIntegral() || !id.isInt()) return std::nullopt;
    return id.asInt();
}

}  // namespace

std::optional<std::vector<LanguageText>> ReadLanguageTexts(std::string_view json, std::string_view code) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &document, &errors)) return std::nullopt;

    std::vector<LanguageText> texts;
    if (!document.isArray() && !document.isObject()) return texts;
    const std::string member(code);
    for (const Json::Value& element : document) {
        if (!element.isObject()) continue;
        const std::optional<int32_t> id = IdOf(element);
        if (!id) continue;
        const Json::Value& text = element[member];
        texts.push_back({*id, text.isString() ? text.asString() : std::string()});
    }
    return texts;
}

}  // namespace Localisation
