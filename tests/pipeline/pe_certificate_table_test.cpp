// The signature's place is read from a downloaded file: whatever its headers claim, the
// table found must lie inside the bytes there are.
#include "pipeline/pe_certificate_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Pipeline::FileRange;

// The PE header is placed at 0x80, inside the 0x400 bytes Headers builds; the optional header
// follows its 4-byte signature and 20-byte file header, so it starts at 0x98.
constexpr size_t kPeOffset = 0x80;
constexpr size_t kOptionalHeader = kPeOffset + 4 + 20;

// Writes value little-endian at at, zero-extending bytes first if it is too short; for example,
// 0x01020304 lands as 04 03 02 01.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, size_t at, uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The headers of a PE32+ (or PE32) image whose security entry names offset and size.
std::string Headers(uint32_t offset, uint32_t size, uint16_t magic = 0x20b, uint32_t directories = 16) {
    std::string bytes(0x400, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3c, kPeOffset);
    Put32(bytes, kPeOffset, 0x00004550);
    Put16(bytes, kOptionalHeader, magic);
    // The data-directory count lies 108 bytes into a PE32+ optional header and 92 into a PE32 one;
    // any other magic also takes 92 here, so the unknown-header case keeps an otherwise complete
    // layout.
    const size_t countField = kOptionalHeader + (magic == 0x20b ? 108 : 92);
    Put32(bytes, countField, directories);
    // Past the count, four 8-byte directory entries are skipped to reach the security entry's
    // offset and then its size; for PE32+ the count is at 0x104, the offset at 0x128 and the size
    // at 0x12C.
    Put32(bytes, countField + 4 + 8 * 4, offset);
    Put32(bytes, countField + 4 + 8 * 4 + 4, size);
    return bytes;
}

TEST(CertificateTable, OnlyATableInsideTheFileIsFound) {
    struct Case {
        const char* name;
        std::string headers;
        uint64_t fileSize;
        std::optional<FileRange> expected;
    };
    // Only the first signature byte differs, so everything but the MZ check would pass.
    std::string notMz = Headers(0x1000, 0x100);
    notMz[0] = 'Z';
    std::string peBeyondHeaders = Headers(0x1000, 0x100);
    // The PE offset now points far past the 0x400 header bytes given.
    Put32(peBeyondHeaders, 0x3c, 0xFFFFFFF0u);
    // Against a 0x1100-byte file, 0x1000+0x100 ends exactly at the end; 0x1000+0x101 is one byte
    // over; 0x1000+0xFFFFFFFF overflows 32 bits; a count of 4 leaves no fifth directory entry;
    // cutting at the optional header plus 40 drops the count field.
    const Case cases[] = {
        {"PE32+", Headers(0x1000, 0x100), 0x1100, FileRange{0x1000, 0x100}},
        {"PE32", Headers(0x1000, 0x100, 0x10b), 0x1100, FileRange{0x1000, 0x100}},
        {"no table", Headers(0, 0), 0x1100, std::nullopt},
        {"table past the end", Headers(0x1000, 0x101), 0x1100, std::nullopt},
        {"offset past the end", Headers(0x2000, 0x100), 0x1100, std::nullopt},
        {"size that wraps around", Headers(0x1000, 0xFFFFFFFFu), 0x1100, std::nullopt},
        {"table smaller than its own header", Headers(0x1000, 4), 0x1100, std::nullopt},
        {"directory without a security entry", Headers(0x1000, 0x100, 0x20b, 4), 0x1100, std::nullopt},
        {"unknown optional header", Headers(0x1000, 0x100, 0x107), 0x1100, std::nullopt},
        {"not an executable", notMz, 0x1100, std::nullopt},
        {"PE header outside what was read", peBeyondHeaders, 0x1100, std::nullopt},
        {"cut short headers", Headers(0x1000, 0x100).substr(0, kOptionalHeader + 40), 0x1100, std::nullopt},
        {"empty", "", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Pipeline::LocateCertificateTable(c.headers, c.fileSize);
        // ASSERT stops the case on a mismatch, so expected is only dereferenced when both hold a
        // range.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->offset, c.expected->offset);
            EXPECT_EQ(found->size, c.expected->size);
        }
    }
}

// WIN_CERTIFICATE: length (u32, with this header), revision 0x0200, type 2 (PKCS #7).
std::string Entry(uint32_t length, uint16_t revision, uint16_t type, const std::string& payload) {
    // An 8-byte header (length, revision, type) precedes the payload, and length counts that
    // header.
    std::string bytes;
    Put32(bytes, 0, length);
    Put16(bytes, 4, revision);
    Put16(bytes, 6, type);
    return bytes + payload;
}

TEST(CertificateTable, TheSignatureIsTheFirstEntrysPayload) {
    struct Case {
        const char* name;
        std::string table;
        std::optional<std::string> expected;
    };
    // Length 14 claims one byte more than the 13 present; length 8 leaves no payload; the cut
    // header has only 6 of its 8 bytes.
    const Case cases[] = {
        {"padded entry", Entry(8 + 5, 0x0200, 2, "pkcs7\0\0\0"), std::string("pkcs7")},
        {"length past the table", Entry(8 + 6, 0x0200, 2, "pkcs7"), std::nullopt},
        {"no payload", Entry(8, 0x0200, 2, ""), std::nullopt},
        {"old revision", Entry(8 + 5, 0x0100, 2, "pkcs7"), std::nullopt},
        {"X.509 entry, not Authenticode", Entry(8 + 5, 0x0200, 1, "pkcs7"), std::nullopt},
        {"cut header", std::string("\x0d\0\0\0\0\x02", 6), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Pipeline::FirstAuthenticodeSignature(c.table);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            // The result is turned into a std::string so its bytes compare against the expected
            // payload.
            EXPECT_EQ(std::string(*found), *c.expected);
        }
    }
}

}  // namespace
