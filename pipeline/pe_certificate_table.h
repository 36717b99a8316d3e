#pragma once
// Where a PE file keeps its Authenticode signature: the certificate table named by the
// security entry of the optional header's data directory. The file comes from the
// network, so every offset in it is checked against what was actually read.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Pipeline {

struct FileRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// How many leading bytes LocateCertificateTable needs at most.
inline constexpr size_t kPeHeaderBytes = 4096;

// The certificate table's place in a file of fileSize bytes whose first bytes are
// `headers`; nothing when the file is no PE image, names no table, or names one that
// does not lie inside the file.
std::optional<FileRange> LocateCertificateTable(std::string_view headers, uint64_t fileSize);

// The PKCS #7 signed data of the first WIN_CERTIFICATE in the table, when that entry
// is a well-formed Authenticode (PKCS_SIGNED_DATA) entry.
std::optional<std::string_view> FirstAuthenticodeSignature(std::string_view table);

}  // namespace Pipeline
