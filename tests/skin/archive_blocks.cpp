/*
 * Reads a 7z archive held in memory through the LZMA SDK's archive database. It reports each
 * folder's coders, as method ID plus property bytes, and how many files unpack from each folder.
 * Files that belong to no folder are counted apart. MemoryStream adapts the byte vector to the
 * SDK's seekable stream, and a look-ahead buffer sits between that stream and the database reader.
 * Lzma2DictionarySize turns an LZMA2 dictionary property byte into a byte count.
 */
#include "tests/skin/archive_blocks.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "7z.h"
#include "7zAlloc.h"
#include "7zCrc.h"

namespace SkinTest {
namespace {

// The SDK calls through vt. Read and Seek recover the enclosing struct from it to reach bytes and
// position. The vector is borrowed, not owned, and must outlive the stream.
struct MemoryStream {
    ISeekInStream vt;
    const std::vector<uint8_t>* bytes;
    size_t position;
};

SRes Read(ISeekInStreamPtr stream, void* buffer, size_t* size) {
    auto* self = Z7_CONTAINER_FROM_VTBL(stream, MemoryStream, vt);
    // A read past the end is clamped, not failed. With 100 bytes, position 90 and 16 requested, 10
    // are copied. At the end, 0 bytes with SZ_OK signals end of stream.
    const size_t count = std::min(*size, self->bytes->size() - self->position);
    std::memcpy(buffer, self->bytes->data() + self->position, count);
    self->position += count;
    *size = count;
    return SZ_OK;
}

SRes Seek(ISeekInStreamPtr stream, Int64* position, ESzSeek origin) {
    auto* self = Z7_CONTAINER_FROM_VTBL(stream, MemoryStream, vt);
    const Int64 base = origin == SZ_SEEK_SET   ? 0
                       : origin == SZ_SEEK_CUR ? static_cast<Int64>(self->position)
                                               : static_cast<Int64>(self->bytes->size());
    const Int64 target = base + *position;
    // A target outside 0..size fails and leaves position untouched. Seeking exactly to the end is
    // allowed.
    if (target < 0 || static_cast<uint64_t>(target) > self->bytes->size()) return SZ_ERROR_READ;
    self->position = static_cast<size_t>(target);
    *position = target;
    return SZ_OK;
}

// SzAlloc and SzFree serve as both the main and the temporary allocator.
const ISzAlloc kAllocator = {SzAlloc, SzFree};

}  // namespace

std::optional<ArchivePacking> ReadArchivePacking(const std::vector<uint8_t>& archive) {
    static std::once_flag crcTable;
    // The CRC table must exist before SzArEx_Open verifies checksums. call_once builds it once per
    // process, even with concurrent callers.
    std::call_once(crcTable, [] { CrcGenerateTable(); });
    MemoryStream stream{{Read, Seek}, &archive, 0};
    Byte lookBuffer[1 << 14];
    CLookToRead2 look;
    LookToRead2_CreateVTable(&look, False);
    look.buf = lookBuffer;
    look.bufSize = sizeof(lookBuffer);
    look.realStream = &stream.vt;
    LookToRead2_INIT(&look);

    CSzArEx database;
    SzArEx_Init(&database);
    // On failure, the partly filled database is freed before returning empty.
    if (SzArEx_Open(&database, &look.vt, &kAllocator, &kAllocator) != SZ_OK) {
        SzArEx_Free(&database, &kAllocator);
        return std::nullopt;
    }
    ArchivePacking packing;
    const CSzAr& ar = database.db;
    for (UInt32 i = 0; i < ar.NumFolders; ++i) {
        // Folder i's coder bytes span FoCodersOffsets[i] up to FoCodersOffsets[i + 1]. PropsOffset
        // is relative to the start of that span, hence start is saved before parsing advances
        // data.
        CSzData data{ar.CodersData + ar.FoCodersOffsets[i], ar.FoCodersOffsets[i + 1] - ar.FoCodersOffsets[i]};
        const Byte* start = data.Data;
        CSzFolder folder;
        ArchiveBlock block;
        // A folder that fails to parse is still pushed with no coders. This keeps block indices
        // aligned with the folder indices in FileToFolder.
        if (SzGetNextFolderItem(&folder, &data) == SZ_OK) {
            for (UInt32 c = 0; c < folder.NumCoders; ++c) {
                const CSzCoderInfo& info = folder.Coders[c];
                const Byte* properties = start + info.PropsOffset;
                block.coders.push_back({info.MethodID, {properties, properties + info.PropsSize}});
            }
        }
        packing.blocks.push_back(std::move(block));
    }
    for (UInt32 file = 0; file < database.NumFiles; ++file) {
        const UInt32 folder = database.FileToFolder[file];
        // (UInt32)-1 marks an entry without a folder. Indices beyond the parsed blocks are
        // ignored.
        if (folder == static_cast<UInt32>(-1)) {
            ++packing.emptyFileCount;
        } else if (folder < packing.blocks.size()) {
            ++packing.blocks[folder].fileCount;
        }
    }
    SzArEx_Free(&database, &kAllocator);
    return packing;
}

uint64_t Lzma2DictionarySize(uint8_t property) {
    if (property >= 40) return UINT32_MAX;
    // The low bit picks 2 or 3, and the rest sets the shift. Property 0 gives 2 << 11 = 4096, 18
    // gives 2 MiB, and 19 gives 3 MiB. Values of 40 or more return UINT32_MAX.
    return uint64_t{2u | (property & 1u)} << (property / 2 + 11);
}

}  // namespace SkinTest
