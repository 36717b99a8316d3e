#pragma once
// User-profile properties go through one routing table that says, per name, whether a
// value is set once, accumulated or replaced. Each update is one profile record.
#include <cstdint>
#include <string>
#include <variant>

namespace quillmark::usage {

struct ProfileDateTime {
    int64_t milliseconds;  // since 1970-01-01 UTC
};

using ProfileValue = std::variant<std::string, int32_t, double, ProfileDateTime>;

// Raises QmException for a name outside the table, a text or date-time to accumulate,
// or a floating value for anything but "qm_consumption".
void UpdateProfile(const std::string& name, const ProfileValue& value);

}  // namespace quillmark::usage
