#pragma once
// C runtime files: closed exactly once, whatever path leaves scope, and read line by
// line. They serve where a stream would and cost the executable nothing (they live in
// the system's C runtime DLL).
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace Utils {

struct CFileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

// The path goes to the C runtime unchanged (ANSI code page); null when it cannot be opened.
inline CFile OpenCFile(const std::string& path, const char* mode) { return CFile(std::fopen(path.c_str(), mode)); }

// Closes the file, reporting whether everything written reached the system.
inline bool CloseCFile(CFile file) { return std::fclose(file.release()) == 0; }

// Reads the lines of a file one by one, none longer than `maxBytes`: the bytes of a
// longer line pass unkept (a planted or damaged file may hold one of any size). A read
// error ends the file.
class CFileLineReader {
public:
    static constexpr size_t kNoLimit = static_cast<size_t>(-1) / 2;

    explicit CFileLineReader(std::FILE* file, size_t maxBytes = kNoLimit) : file_(file), maxBytes_(maxBytes) {}

    // The next line that fits, without its "\n" or "\r\n"; false at the end of the
    // file. A last line without a break counts, an empty rest after the last break
    // does not.
    bool Next(std::string& line);

private:
    // Drops the line's "\r"; false when it is then still too long.
    bool Finish(std::string& line) const;
    bool Refill();

    std::FILE* file_;
    const size_t maxBytes_;
    char buffer_[64 * 1024];
    size_t next_ = 0;
    size_t end_ = 0;
};

}  // namespace Utils
