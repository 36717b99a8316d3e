#pragma once
// An opened 7z skin archive. Every file entry is unpacked once, when the archive is
// opened, so later reads are plain memory copies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

struct SkinArchiveEntry {
    std::wstring name;    // path inside the archive, with '/' separators
    int32_t nameLength;   // characters including the terminating 0
    int32_t index;        // file index in the archive
    uint64_t size;
    // The unpacked bytes, inside the archive's unpacked blocks (each entry's bytes are
    // not copied out again); empty for an entry above the skin read limit.
    std::span<const uint8_t> data;
};

class SkinArchive {
public:
    // Null for anything the decoder rejects: bad signature, CRC or header errors,
    // truncated data, or an archive whose unpacking (the solid block being decoded plus
    // the entries kept) would need more than memoryBudget bytes. Entries larger than the
    // skin read limit are listed with their size but not kept.
    static constexpr size_t kDefaultMemoryBudget = size_t{64} << 20;
    static std::unique_ptr<SkinArchive> Open(const void* bytes, size_t size,
                                             size_t memoryBudget = kDefaultMemoryBudget);
    static std::unique_ptr<SkinArchive> OpenFile(const std::wstring& path);

    // The first entry, in archive order, whose name equals the request ignoring case;
    // '\' in the request counts as '/'. Names are relative to the archive root.
    const SkinArchiveEntry* Find(std::wstring_view name) const;

    const std::vector<SkinArchiveEntry>& Entries() const noexcept { return entries_; }

    struct BlockFree {
        void operator()(uint8_t* block) const noexcept;
    };
    using UnpackedBlock = std::unique_ptr<uint8_t, BlockFree>;

private:
    std::vector<SkinArchiveEntry> entries_;
    std::vector<UnpackedBlock> blocks_;
};

}  // namespace SkinUI
