#pragma once
// Whether a staged line is a record the collection service can read: one JSON object in
// well-formed UTF-8. A line that is not would have every batch it joins refused.
#include <cstddef>
#include <string_view>

namespace usage_analytics {

// The longest record the store takes (and so the longest line it ever stages): room for
// every property the tracker sends at the longest value the checks allow, many times over.
inline constexpr size_t kMaxRecordBytes = 256 * 1024;

bool IsUploadableRecord(std::string_view line);

}  // namespace usage_analytics
