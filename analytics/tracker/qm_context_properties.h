#pragma once
// Properties a caller attaches to the events of chosen kinds for one tracker call. The
// installer uses it for the A/B group "qmc_ab" only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analytics/tracker/qm_events.h"

namespace usage_analytics {
class PropertiesNode;
}

namespace quillmark::usage {

inline constexpr char kAbPropertyName[] = "qmc_ab";

class QmContextProperties {
public:
    static constexpr int32_t kTextTag = 3;

    struct Entry {
        int32_t tag;
        std::shared_ptr<const std::string> value;
        std::string name;
    };

    // Registers the name once and lists it for each kind, in the order given. A second
    // registration of the name, or a kind of 15 or more, raises QmException (entries
    // appended before the bad kind stay).
    void setProperty(const std::string& name, const std::string& value, const std::vector<int32_t>& kinds);

    // Raises QmException for a kind of 15 or more.
    const std::vector<Entry>& getEventProperties(int32_t kind) const;

    // Empty: false. Otherwise one to three characters, the first A-Z, the others A-Z or
    // 0-9; anything else raises QmException saying which rule failed.
    static bool isValidABValue(const std::string& value);

    // Sets the kind's entries on an event's properties (through the string checks).
    void applyTo(QmEventKind kind, usage_analytics::PropertiesNode& properties) const;

private:
    struct Value {
        int32_t tag;
        std::shared_ptr<const std::string> text;
    };

    std::unordered_map<std::string, Value> byName_;
    std::array<std::vector<Entry>, kEventKindCount> perKind_;
};

}  // namespace quillmark::usage
