/*
 * Each decoder block gets committed pages of its own and is released whole, so freed memory goes
 * back to the system at once; growing a block always copies it into a fresh one.
 */
#include "ui/core/decoder_memory.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace SkinUI {

void* DecoderAllocate(size_t size) {
    return ::VirtualAlloc(nullptr, std::max<size_t>(size, 1), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void* DecoderReallocate(void* block, size_t oldSize, size_t newSize) {
    void* grown = DecoderAllocate(newSize);
    if (grown == nullptr) return nullptr;
    if (block != nullptr) {
        std::memcpy(grown, block, std::min(oldSize, newSize));
        DecoderFree(block);
    }
    return grown;
}

void DecoderFree(void* block) {
    if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace SkinUI
