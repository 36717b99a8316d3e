/*
 * Writes one download target through a 256 KiB buffer that is allocated on the first open and
 * reused by later ones. Open closes any file already held, so a PartFile can move on to another
 * path. Offset counts both written and buffered bytes, and a failed write stays failed until the
 * next Open.
 */
#include "pipeline/part_file.h"

#include <algorithm>
#include <cstring>

namespace Pipeline {

bool PartFile::OpenAtEnd(const std::wstring& path) {
    // Others may read it meanwhile (a size query of the next attempt, a virus scanner).
    return Open(path, FILE_SHARE_READ | FILE_SHARE_DELETE, 0, FILE_END);
}

bool PartFile::OpenAt(const std::wstring& path, int64_t offset) {
    return Open(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, offset, FILE_BEGIN);
}

bool PartFile::Open(const std::wstring& path, DWORD share, int64_t offset, DWORD from) {
    Close();
    file_.Reset(::CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (!file_) return false;
    LARGE_INTEGER distance = {};
    distance.QuadPart = offset;
    LARGE_INTEGER position = {};
    // The position the seek reached, not the requested offset, becomes offset_; after a FILE_END
    // seek it is the current file size.
    if (!::SetFilePointerEx(file_.Get(), distance, &position, from)) {
        file_.Reset();
        return false;
    }
    offset_ = position.QuadPart;
    failed_ = false;
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferBytes);
    return true;
}

bool PartFile::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // With 16 KiB pieces, the sixteenth fills the buffer and triggers one 256 KiB write. A 300
        // KiB piece into an empty buffer writes 256 KiB and leaves 44 KiB buffered.
        const size_t taken = std::min(size, kBufferBytes - buffered_);
        std::memcpy(buffer_.get() + buffered_, bytes, taken);
        buffered_ += taken;
        bytes += taken;
        size -= taken;
        if (buffered_ == kBufferBytes && !Flush()) return false;
    }
    return true;
}

bool PartFile::Flush() {
    size_t done = 0;
    while (done < buffered_) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(buffered_ - done);
        // A write that reports zero bytes counts as failed, since the loop would otherwise never
        // advance.
        if (!::WriteFile(file_.Get(), buffer_.get() + done, chunk, &written, nullptr) || written == 0) {
            failed_ = true;
            break;
        }
        done += written;
        offset_ += written;
    }
    // The count is cleared even after a failure, so the unwritten bytes are dropped and offset_
    // counts only what reached the file.
    buffered_ = 0;
    return !failed_;
}

bool PartFile::Close() {
    // Without a file, Close reports whether the last file closed cleanly, because failed_ lasts
    // until the next Open.
    if (!file_) return !failed_;
    const bool flushed = Flush();
    file_.Reset();
    return flushed;
}

}  // namespace Pipeline
