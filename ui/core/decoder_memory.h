#pragma once
// Memory for the picture decoder, taken from the system and given back to it directly.
// A decode passes through several buffers the size of the picture; from the process
// heap they would stay resident after being freed (the heap keeps its pages), which
// for a page background is megabytes held for the rest of the run.
#include <cstddef>

namespace SkinUI {

// Null when the system has no memory for it; a zero size still gives a block.
void* DecoderAllocate(size_t size);
// A block of newSize holding the first min(oldSize, newSize) bytes of block (block may
// be null); on failure block is left as it was and null comes back.
void* DecoderReallocate(void* block, size_t oldSize, size_t newSize);
void DecoderFree(void* block);

}  // namespace SkinUI
