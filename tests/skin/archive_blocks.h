#pragma once
// How a 7z archive is packed: its blocks (folders) with their coders, read with the
// LZMA SDK's archive database.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace SkinTest {

struct ArchiveCoder {
    uint32_t methodId = 0;          // 0x21 is LZMA2
    std::vector<uint8_t> properties;
};

struct ArchiveBlock {
    std::vector<ArchiveCoder> coders;
    uint32_t fileCount = 0;         // files unpacked from this block
};

struct ArchivePacking {
    std::vector<ArchiveBlock> blocks;
    uint32_t emptyFileCount = 0;    // files and folders that need no block
};

// Empty when the decoder cannot open the archive.
std::optional<ArchivePacking> ReadArchivePacking(const std::vector<uint8_t>& archive);

// The dictionary size an LZMA2 property byte stands for.
uint64_t Lzma2DictionarySize(uint8_t property);

}  // namespace SkinTest
