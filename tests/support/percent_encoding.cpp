/*
 * Builds a percent-encoded copy byte by byte, keeping letters, digits and -._~; a space (0x20)
 * becomes "%20", its high nibble 2 and low nibble 0 indexing kHex.
 */
#include "tests/support/percent_encoding.h"

#include <cctype>

namespace TestSupport {

std::string PercentEncoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

}  // namespace TestSupport
