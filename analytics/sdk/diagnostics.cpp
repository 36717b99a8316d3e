#include "analytics/sdk/diagnostics.h"

#include <cstdio>

namespace usage_analytics {

void WriteDiagnostic(const std::string& line) {
    // One write per line, so lines from different threads do not interleave.
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

}  // namespace usage_analytics
