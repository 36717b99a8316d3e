/*
 * Reads lines through a 64 KiB buffer: Next scans buffered bytes for each line break and refills
 * when they run out, and Finish drops a trailing carriage return and applies the limit.
 */
#include "utils/c_file.h"

#include <cstring>

namespace Utils {

bool CFileLineReader::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    for (;;) {
        if (next_ == end_ && !Refill()) return !tooLong && !line.empty() && Finish(line);
        const char* from = buffer_ + next_;
        const char* stop = static_cast<const char*>(std::memchr(from, '\n', end_ - next_));
        const size_t length = stop ? static_cast<size_t>(stop - from) : end_ - next_;
        // The part of a line already kept from earlier refills counts toward the limit; once past
        // it, the rest of the line up to its break is skipped.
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

bool CFileLineReader::Finish(std::string& line) const {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() <= maxBytes_;
}

bool CFileLineReader::Refill() {
    next_ = 0;
    end_ = std::fread(buffer_, 1, sizeof(buffer_), file_);
    return end_ > 0;
}

}  // namespace Utils
