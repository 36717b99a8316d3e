#include "analytics/sdk/staging_file.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "analytics/sdk/record_line.h"

namespace usage_analytics {

namespace {

// Reads the lines of a stream one by one, none longer than a record can be: the bytes of
// a longer line stream past unkept (a planted or damaged file may hold one of any size).
class BoundedLineReader {
public:
    BoundedLineReader(std::istream& in, size_t maxBytes) : in_(in), maxBytes_(maxBytes) {}

    // The next line that fits, without its line break; false at the end of the stream.
    bool Next(std::string& line) {
        line.clear();
        bool tooLong = false;
        for (;;) {
            if (next_ == end_ && !Refill()) return !tooLong && !line.empty() && Finish(line);
            const char* from = buffer_ + next_;
            const char* stop = static_cast<const char*>(std::memchr(from, '\n', end_ - next_));
            const size_t length = stop ? static_cast<size_t>(stop - from) : end_ - next_;
            if (!tooLong && line.size() + length <= maxBytes_ + 1) {
                line.append(from, length);  // one byte over is a "\r" before the break
            } else {
                tooLong = true;
                line.clear();
            }
            next_ += length;
            if (!stop) continue;
            ++next_;
            if (!tooLong && Finish(line)) return true;
            tooLong = false;
            line.clear();
        }
    }

private:
    // Drops the line's "\r"; false when it is then still too long.
    bool Finish(std::string& line) const {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line.size() <= maxBytes_;
    }

    bool Refill() {
        in_.read(buffer_, sizeof(buffer_));
        next_ = 0;
        end_ = static_cast<size_t>(in_.gcount());
        return end_ > 0;
    }

    std::istream& in_;
    const size_t maxBytes_;
    char buffer_[64 * 1024];
    size_t next_ = 0;
    size_t end_ = 0;
};

}  // namespace

std::vector<std::string> TakeStagedRecords(const std::string& path, size_t limit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::deque<std::string> kept;
    std::string line;
    auto reader = std::make_unique<BoundedLineReader>(file, kMaxRecordBytes);
    while (limit > 0 && reader->Next(line)) {
        if (!IsUploadableRecord(line)) continue;
        kept.push_back(std::move(line));
        if (kept.size() > limit) kept.pop_front();
    }
    file.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    return {std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end())};
}

bool SaveStagedRecords(const std::string& path, const std::deque<std::string>& records) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;

    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        for (const std::string& record : records) file << record << '\n';
        file.flush();
        if (!file) {
            file.close();
            ::DeleteFileA(partial.c_str());
            return false;
        }
    }
    if (!::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace usage_analytics
