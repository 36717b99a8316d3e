#pragma once
// The file a download is being written to. It is opened for writing at the offset the
// transfer resumes from (a part of a multi-part download at its part's offset) and
// written through a buffer: libcurl hands over 16 KiB pieces, and an append-mode C
// runtime file would split each into 4 KiB writes, each with a seek (and under Wine a
// stat and an attribute read) of its own. 256 KiB makes one write of sixteen pieces; a
// larger buffer wrote no faster and stayed resident through the whole download.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "utils/unique_handle.h"

namespace Pipeline {

class PartFile {
public:
    static constexpr size_t kBufferBytes = 256 * 1024;

    PartFile() = default;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    // Writes what is still buffered; a write error then goes unnoticed (use Close).
    ~PartFile() { Close(); }

    // Opens (or creates) the file for writing, positioned at its end: the bytes already
    // there are the ones a resumed transfer does not ask for again. False when it cannot
    // be opened.
    bool OpenAtEnd(const std::wstring& path);
    // Opens (or creates) the file for writing at `offset`, while other writers may write
    // other ranges of the same file. False when it cannot be opened.
    bool OpenAt(const std::wstring& path, int64_t offset);
    bool IsOpen() const noexcept { return static_cast<bool>(file_); }
    // Where the next byte goes (the bytes still buffered included); the size of the file
    // once everything is written.
    int64_t Offset() const noexcept { return offset_ + static_cast<int64_t>(buffered_); }

    // Buffers the bytes, writing the buffer out whenever it fills. False once a write
    // has failed: the bytes handed over since the last good write are lost.
    bool Write(const void* data, size_t size);
    // Writes the buffer out and closes the file; false when a write failed.
    bool Close();

private:
    bool Open(const std::wstring& path, DWORD share, int64_t offset, DWORD from);
    bool Flush();

    Utils::FileHandle file_;
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
    int64_t offset_ = 0;
    bool failed_ = false;
};

}  // namespace Pipeline
