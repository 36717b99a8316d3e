/*
 * Finds a PE image's Authenticode certificate table and extracts the first signed-data entry from
 * it. Every field is read little-endian through bounds-checked readers, which return nothing
 * rather than read past the buffer. LocateCertificateTable walks from the MZ header through the PE
 * signature and the optional header's magic to the data directory's security entry. It then checks
 * that the named range fits within fileSize. FirstAuthenticodeSignature takes that table's bytes,
 * validates its leading WIN_CERTIFICATE header and slices out the signature.
 */
#include "pipeline/pe_certificate_table.h"

namespace Pipeline {
namespace {

constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
constexpr size_t kSecurityDirectoryIndex = 4;
constexpr size_t kFileHeaderBytes = 20;
constexpr size_t kWinCertificateHeaderBytes = 8;
constexpr uint16_t kWinCertRevision2 = 0x0200;
constexpr uint16_t kWinCertTypePkcsSignedData = 0x0002;

std::optional<uint32_t> Read32(std::string_view bytes, uint64_t at) {
    // The at > size test comes first because size - at is unsigned and would wrap for an offset
    // past the end; e.g. size 10, at 7 fails the second test (3 < 4).
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::optional<uint16_t> Read16(std::string_view bytes, uint64_t at) {
    if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<FileRange> LocateCertificateTable(std::string_view headers, uint64_t fileSize) {
    if (headers.size() < 2 || headers[0] != 'M' || headers[1] != 'Z') return std::nullopt;
    // 0x3c is where the DOS header stores the file offset of the PE signature; a value pointing
    // beyond the headers read makes the next Read32 fail.
    const auto peOffset = Read32(headers, 0x3c);
    if (!peOffset || Read32(headers, *peOffset) != kPeSignature) return std::nullopt;
    // The optional header follows the 4-byte signature and the 20-byte file header; e.g. a
    // signature at 0x80 puts it at 0x98.
    const uint64_t optionalHeader = uint64_t{*peOffset} + 4 + kFileHeaderBytes;
    const auto magic = Read16(headers, optionalHeader);
    if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic)) return std::nullopt;
    // The data directory follows the fixed fields, whose length differs by format;
    // its entry count comes just before it.
    const uint64_t countField = optionalHeader + (*magic == kPe32PlusMagic ? 108 : 92);
    const auto directoryCount = Read32(headers, countField);
    if (!directoryCount || *directoryCount <= kSecurityDirectoryIndex) return std::nullopt;
    // Each directory entry is 8 bytes, so with the count at 0xF4 (PE32, signature at 0x80) the
    // security entry starts at 0xF4 + 4 + 32 = 0x118.
    const uint64_t entry = countField + 4 + 8 * kSecurityDirectoryIndex;
    const auto offset = Read32(headers, entry);
    const auto size = Read32(headers, entry + 4);
    if (!offset || !size || *size < kWinCertificateHeaderBytes) return std::nullopt;
    // The table's entry holds a file offset (not an address), and the table must lie
    // wholly inside the file.
    if (*offset >= fileSize || fileSize - *offset < *size) return std::nullopt;
    return FileRange{*offset, *size};
}

std::optional<std::string_view> FirstAuthenticodeSignature(std::string_view table) {
    // WIN_CERTIFICATE starts with a 4-byte length that includes its own 8-byte header, then 2-byte
    // revision and 2-byte type.
    const auto length = Read32(table, 0);
    const auto revision = Read16(table, 4);
    const auto type = Read16(table, 6);
    if (!length || !revision || !type) return std::nullopt;
    if (*revision != kWinCertRevision2 || *type != kWinCertTypePkcsSignedData) return std::nullopt;
    // Length 1032 yields the 1024 bytes after the header; a length of exactly 8 (no content) or
    // one beyond the table is refused.
    if (*length <= kWinCertificateHeaderBytes || *length > table.size()) return std::nullopt;
    return table.substr(kWinCertificateHeaderBytes, *length - kWinCertificateHeaderBytes);
}

}  // namespace Pipeline
