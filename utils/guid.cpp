#include "utils/guid.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <cstring>

#include "utils/guid_text.h"

namespace Utils {

std::wstring NewGuidString() {
    // A random (version 4) GUID, as CoCreateGuid makes one, without loading COM for it:
    // the installer needs COM for nothing else on its usual path.
    uint8_t random[16];
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, random, sizeof(random), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return {};
    }
    GuidFields fields{};
    std::memcpy(&fields.data1, random, sizeof(fields.data1));
    std::memcpy(&fields.data2, random + 4, sizeof(fields.data2));
    std::memcpy(&fields.data3, random + 6, sizeof(fields.data3));
    std::memcpy(fields.data4, random + 8, sizeof(fields.data4));
    fields.data3 = static_cast<uint16_t>((fields.data3 & 0x0FFF) | 0x4000);       // version 4
    fields.data4[0] = static_cast<uint8_t>((fields.data4[0] & 0x3F) | 0x80);      // RFC 4122 variant
    return FormatGuidCompact(fields);
}

}  // namespace Utils
