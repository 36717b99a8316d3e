/*
 * Rejects a line by cheap checks on its ends and its UTF-8 first, then accepts it only when a
 * strict JSON parse yields an object.
 */
#include "analytics/sdk/record_line.h"

#include "analytics/sdk/property_checks.h"
#include "utils/json_reader.h"

namespace usage_analytics {

bool IsUploadableRecord(std::string_view line) {
    if (line.empty() || line.front() != '{' || line.back() != '}' || !IsWellFormedUtf8(line)) return false;
    const std::optional<Utils::Json::Value> record = Utils::Json::Parse(line, Utils::Json::Syntax::Strict);
    return record && record->IsObject();
}

}  // namespace usage_analytics
