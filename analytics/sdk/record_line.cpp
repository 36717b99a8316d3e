#include "analytics/sdk/record_line.h"

#include <json/json.h>

#include <memory>

#include "analytics/sdk/property_checks.h"

namespace usage_analytics {

bool IsUploadableRecord(std::string_view line) {
    if (line.empty() || line.front() != '{' || line.back() != '}' || !IsWellFormedUtf8(line)) return false;
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    return reader->parse(line.data(), line.data() + line.size(), &value, &errors) && value.isObject();
}

}  // namespace usage_analytics
