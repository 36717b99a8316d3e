#pragma once
// How the analytics client names the running Windows: its own table, which tells 32-bit
// systems apart and knows Windows 11 by its build number. No Windows calls here.
#include <cstdint>
#include <string>

namespace quillmark::usage {

struct OsFacts {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;  // low 16 bits
    bool is64Bit = false;
    bool serverR2 = false;
};

std::string OsVersionTextFor(const OsFacts& facts);

// "Mozilla/5.0(Windows 10; Win64;)"
std::string UserAgentFor(const std::string& osVersionText, bool is64Bit);

}  // namespace quillmark::usage
