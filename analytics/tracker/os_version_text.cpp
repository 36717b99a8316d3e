/*
 * Maps OsFacts to a short system name and builds the user-agent text from it, using only the
 * values passed in.
 */
#include "analytics/tracker/os_version_text.h"

namespace quillmark::usage {

std::string OsVersionTextFor(const OsFacts& facts) {
    const bool wide = facts.is64Bit;
    switch (facts.major) {
    case 5:
        if (facts.minor == 0) return "2K";
        if (facts.minor == 1) return "XP";
        // Example: 5.2 on 64-bit gives "XP64" whatever serverR2 says; on 32-bit, serverR2 chooses
        // between the two Server 2003 names.
        if (facts.minor == 2) return wide ? "XP64" : facts.serverR2 ? "Server 2003 R2" : "Server 2003";
        return "XP+";
    case 6:
        if (facts.minor == 0) return wide ? "Vista64" : "Vista";
        if (facts.minor == 1) return wide ? "7" : "7-32";
        if (facts.minor == 2) return wide ? "8" : "8-32";
        if (facts.minor == 3) return "8.1";
        return "8.1+";
    case 10:
        if (facts.minor != 0) return "11+";
        // NT 10.0 covers both Windows 10 and 11, so the build decides: 22631 gives "11" and 19045
        // gives "10".
        return facts.build >= 22000 ? "11" : "10";
    default:
        if (facts.major <= 4) return "XP-";
        // Example: major 7, minor 0, build 100 gives "7.0.100".
        return std::to_string(facts.major) + "." + std::to_string(facts.minor) + "." + std::to_string(facts.build);
    }
}

std::string UserAgentFor(const std::string& osVersionText, bool is64Bit) {
    return std::string("Mozilla/5.0(") + "Windows" + " " + osVersionText + "; Win" + (is64Bit ? "64;)" : "32;)");
}

}  // namespace quillmark::usage
