/*
 * Keeps one running MD5 and the offset it has reached, both under one mutex. Written extends the
 * digest only with writes that start at or before that offset and run past it. CatchUp reads the
 * file forward to close any gap, and Finish returns the hex digest and resets to offset 0.
 */
#include "pipeline/in_order_md5.h"

#include <algorithm>
#include <vector>

namespace Pipeline {
namespace {
constexpr size_t kReadBlockBytes = 1 << 20;
}  // namespace

void InOrderMd5::Restart() {
    std::lock_guard<std::mutex> guard(lock_);
    md5_ = Utils::Md5();
    hashedUpTo_ = 0;
}

int64_t InOrderMd5::HashedUpTo() const {
    std::lock_guard<std::mutex> guard(lock_);
    return hashedUpTo_;
}

void InOrderMd5::Written(int64_t offset, const void* data, size_t size) {
    std::lock_guard<std::mutex> guard(lock_);
    const int64_t end = offset + static_cast<int64_t>(size);
    // Example: with hashedUpTo_ at 100, a write at offset 80 of size 50 hashes bytes 100 to 129.
    // Offset 120 (a gap) or an end of 90 is ignored.
    if (offset > hashedUpTo_ || end <= hashedUpTo_) return;
    // Bytes written again over what is hashed already (a range asked for twice) count once.
    const size_t skip = static_cast<size_t>(hashedUpTo_ - offset);
    md5_.Update(static_cast<const char*>(data) + skip, size - skip);
    hashedUpTo_ = end;
}

bool InOrderMd5::CatchUp(int64_t end, const Reader& read) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<char> block(kReadBlockBytes);
    while (hashedUpTo_ < end) {
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(end - hashedUpTo_, kReadBlockBytes));
        size_t got = 0;
        // A read of zero bytes means the file ended before `end`, so the digest cannot be
        // completed.
        if (!read(block.data(), wanted, got) || got == 0) return false;
        got = std::min(got, wanted);
        md5_.Update(block.data(), got);
        hashedUpTo_ += static_cast<int64_t>(got);
    }
    return true;
}

std::string InOrderMd5::Finish() {
    std::lock_guard<std::mutex> guard(lock_);
    const std::string digest = Utils::Md5::ToHex(md5_.Finish());
    md5_ = Utils::Md5();
    hashedUpTo_ = 0;
    return digest;
}

}  // namespace Pipeline
