/*
 * Keeps named text values registered for chosen event kinds and copies them into event properties.
 * setProperty stores one shared string both under its name and in a list for each kind.
 * getEventProperties and applyTo read those lists, and isValidABValue checks an A/B group value
 * before it is registered.
 */
#include "analytics/tracker/qm_context_properties.h"

#include "analytics/sdk/properties_node.h"
#include "analytics/tracker/qm_exception.h"

namespace quillmark::usage {

namespace {

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsUpperLetterOrDigit(char c) { return IsUpperLetter(c) || (c >= '0' && c <= '9'); }

[[noreturn]] void RaiseOverflow(int32_t kind, const char* function, int line) {
    throw QmException("QmEvent[" + std::to_string(kind) + "] overflow!", kContextSource, function, line);
}

[[noreturn]] void RaiseAbRule(const char* message, int line) {
    throw QmException(message, kContextSource, "isValidABValue", line);
}

}  // namespace

void QmContextProperties::setProperty(const std::string& name, const std::string& value,
                                      const std::vector<int32_t>& kinds) {
    // The name is checked and registered before any kind is validated, so after a bad kind it
    // stays taken and a retry with the same name raises.
    if (byName_.contains(name)) {
        throw QmException("Property[" + name + "] already exist!", kContextSource, "setProperty", __LINE__);
    }
    // One string is shared by the name record and every kind's entry; a kind listed twice gets two
    // entries.
    auto text = std::make_shared<const std::string>(value);
    byName_.emplace(name, Value{kTextTag, text});
    for (const int32_t kind : kinds) {
        if (kind < 0 || kind >= kEventKindCount) RaiseOverflow(kind, "setProperty", __LINE__);
        perKind_[static_cast<size_t>(kind)].push_back(Entry{kTextTag, text, name});
    }
}

const std::vector<QmContextProperties::Entry>& QmContextProperties::getEventProperties(int32_t kind) const {
    if (kind < 0 || kind >= kEventKindCount) RaiseOverflow(kind, "getEventProperties", __LINE__);
    return perKind_[static_cast<size_t>(kind)];
}

bool QmContextProperties::isValidABValue(const std::string& value) {
    if (value.empty()) return false;
    // Examples: "A", "B2" and "Z9X" pass; "ABCD" fails on length and "1A" on its first character.
    if (value.size() >= 4) RaiseAbRule("value's length is great than 3.", __LINE__);
    if (!IsUpperLetter(value[0])) RaiseAbRule("First char is not in A to Z", __LINE__);
    if (value.size() >= 2 && !IsUpperLetterOrDigit(value[1])) {
        RaiseAbRule("second char is not in A to Z and 0 to 9", __LINE__);
    }
    if (value.size() == 3 && !IsUpperLetterOrDigit(value[2])) {
        RaiseAbRule("third char is not in A to Z and 0 to 9", __LINE__);
    }
    return true;
}

void QmContextProperties::applyTo(QmEventKind kind, usage_analytics::PropertiesNode& properties) const {
    for (const Entry& entry : getEventProperties(static_cast<int32_t>(kind))) {
        properties.SetString(entry.name, *entry.value);
    }
}

}  // namespace quillmark::usage
