// The digest the two-part download builds while its parts are written: whatever the
// order of the writes, it equals the MD5 of the whole file, and only the bytes that
// arrived ahead of the hashed point are read back.
#include "pipeline/in_order_md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "utils/md5.h"

namespace PipelineTests {
namespace {

constexpr int64_t kFileBytes = 300000;
constexpr int64_t kSecondPart = 150000;

struct Write {
    int64_t offset;
    int64_t size;
};

struct DigestRow {
    const char* name;
    int64_t resumedUpTo;        // bytes on disk before the writes, hashed from the file first
    std::vector<Write> writes;  // in the order the part threads write them
    int64_t readBack;           // bytes the final catch-up reads from the file
};

// The two parts' writes alternating, 10000 bytes at a time, from the given starts.
std::vector<Write> Interleaved(int64_t first, int64_t second) {
    std::vector<Write> writes;
    while (first < kSecondPart || second < kFileBytes) {
        if (first < kSecondPart) writes.push_back({first, std::min<int64_t>(10000, kSecondPart - first)});
        if (second < kFileBytes) writes.push_back({second, std::min<int64_t>(10000, kFileBytes - second)});
        first += 10000;
        second += 10000;
    }
    return writes;
}

const DigestRow kRows[] = {
    {"OnePartWholeInOrder", 0, {{0, 100000}, {100000, 200000}}, 0},
    {"FirstPartEndsBeforeTheSecondBegins", 0, {{0, kSecondPart}, {kSecondPart, kSecondPart}}, 0},
    {"PartsAtOnceReadTheSecondBack", 0, Interleaved(0, kSecondPart), kSecondPart},
    {"SecondPartFirstIsReadBackWhole", 0, {{kSecondPart, kSecondPart}, {0, kSecondPart}}, kSecondPart},
    // A resumed run: what is on disk is hashed first, the first part's new bytes as they come.
    {"ResumedBytesHashedFirst", 7000, Interleaved(7000, kSecondPart + 9000), kSecondPart},
    // The first part complete from an earlier run: the second part hashed as it comes.
    {"ResumedFirstPartWhole", kSecondPart + 9000, {{kSecondPart + 9000, kSecondPart - 9000}}, 0},
    // An attempt that sends bytes again over what is hashed already.
    {"BytesWrittenAgainCountOnce", 0, {{0, 5000}, {3000, 4000}, {7000, kFileBytes - 7000}}, 0},
};

class InOrderMd5Table : public testing::TestWithParam<DigestRow> {};

std::string FileBytes() {
    std::string bytes(kFileBytes, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// Reads the file from the digest's point on, counting what it reads.
Pipeline::InOrderMd5::Reader ReaderFrom(const std::string& file, int64_t at, int64_t& readBack) {
    return [&file, at, &readBack](char* buffer, size_t capacity, size_t& read) mutable {
        read = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(capacity), kFileBytes - at));
        std::memcpy(buffer, file.data() + at, read);
        at += static_cast<int64_t>(read);
        readBack += static_cast<int64_t>(read);
        return true;
    };
}

TEST_P(InOrderMd5Table, EqualsTheDigestOfTheWholeFile) {
    const DigestRow& row = GetParam();
    const std::string file = FileBytes();
    Pipeline::InOrderMd5 digest;
    int64_t resumedRead = 0;
    ASSERT_TRUE(digest.CatchUp(row.resumedUpTo, ReaderFrom(file, 0, resumedRead)));
    EXPECT_EQ(row.resumedUpTo, resumedRead);
    for (const Write& write : row.writes) digest.Written(write.offset, file.data() + write.offset, write.size);

    int64_t readBack = 0;
    ASSERT_TRUE(digest.CatchUp(kFileBytes, ReaderFrom(file, digest.HashedUpTo(), readBack)));
    EXPECT_EQ(row.readBack, readBack);
    EXPECT_EQ(Utils::Md5Hex(file), digest.Finish());
}

INSTANTIATE_TEST_SUITE_P(Writes, InOrderMd5Table, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<DigestRow>& info) { return std::string(info.param.name); });

TEST(InOrderMd5, AFileThatEndsEarlyOrCannotBeReadIsNoDigest) {
    const Pipeline::InOrderMd5::Reader endsEarly = [](char*, size_t, size_t& read) {
        read = 0;
        return true;
    };
    const Pipeline::InOrderMd5::Reader fails = [](char*, size_t, size_t& read) {
        read = 0;
        return false;
    };
    for (const auto& reader : {endsEarly, fails}) {
        Pipeline::InOrderMd5 digest;
        EXPECT_FALSE(digest.CatchUp(100, reader));
    }
}

TEST(InOrderMd5, RestartForgetsWhatWasHashed) {
    const std::string file = FileBytes();
    Pipeline::InOrderMd5 digest;
    digest.Written(0, "stale bytes of an earlier run", 29);
    digest.Restart();
    EXPECT_EQ(0, digest.HashedUpTo());
    digest.Written(0, file.data(), file.size());
    EXPECT_EQ(Utils::Md5Hex(file), digest.Finish());
}

}  // namespace
}  // namespace PipelineTests
