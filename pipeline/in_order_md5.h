#pragma once
// The MD5 of a file whose byte ranges are written at the same time, each range in
// order: the bytes that continue what has been hashed are hashed as they are written,
// so only the bytes that arrived ahead of that point are read back from the file at the
// end. Safe to feed from several threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "utils/md5.h"

namespace Pipeline {

class InOrderMd5 {
public:
    // Reads up to `capacity` of the file's next bytes into `buffer`, the first call from
    // HashedUpTo() on; sets `read` (0 at the file's end) and returns false on an error.
    using Reader = std::function<bool(char* buffer, size_t capacity, size_t& read)>;

    // Forgets everything hashed: the next byte wanted is the file's first.
    void Restart();
    // Offset of the first byte not hashed yet.
    int64_t HashedUpTo() const;
    // Bytes written at `offset`: the part of them that continues the digest is hashed;
    // bytes behind or ahead of that point are left to the file.
    void Written(int64_t offset, const void* data, size_t size);
    // Hashes the file's bytes from HashedUpTo() to `end`, read with `read`; false when
    // the file ended early or a read failed (the digest is then of no use).
    bool CatchUp(int64_t end, const Reader& read);
    // 32 lower-case hexadecimal digits of everything hashed; the digest restarts.
    std::string Finish();

private:
    mutable std::mutex lock_;
    Utils::Md5 md5_;
    int64_t hashedUpTo_ = 0;
};

}  // namespace Pipeline
