#pragma once
// Whether a staged line is a record the collection service can read: one JSON object in
// well-formed UTF-8. A line that is not would have every batch it joins refused.
#include <string_view>

namespace usage_analytics {

bool IsUploadableRecord(std::string_view line);

}  // namespace usage_analytics
