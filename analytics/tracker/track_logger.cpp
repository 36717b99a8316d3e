/*
 * Implements the file-backed event log. open stores the path and only checks that the file opens
 * for appending. readLines reopens the file by that path on each call, and one mutex orders all
 * four calls.
 */
#include "analytics/tracker/track_logger.h"

#include <memory>

#include "utils/c_file.h"

namespace quillmark::usage {

bool NativeTrackLogger::open(const std::string& path) {
    const std::lock_guard lock(lock_);
    path_ = path;
    return Utils::OpenCFile(path_, "ab") != nullptr;
}

void NativeTrackLogger::close() {
    const std::lock_guard lock(lock_);
    path_.clear();
}

std::vector<TrackLogLine> NativeTrackLogger::readLines(size_t start, size_t count) {
    const std::lock_guard lock(lock_);
    std::vector<TrackLogLine> lines;
    const Utils::CFile file = Utils::OpenCFile(path_, "rb");
    if (!file) return lines;
    const auto reader = std::make_unique<Utils::CFileLineReader>(file.get());
    std::string line;
    // index counts every raw line, so start skips raw lines. Lines with fewer than two tabs are
    // dropped and do not count toward count; "t\tk\t{}" has tabs at 1 and 3 and splits into "t",
    // "k" and "{}".
    for (size_t index = 0; lines.size() < count && reader->Next(line); ++index) {
        if (index < start) continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

void NativeTrackLogger::clear() {
    const std::lock_guard lock(lock_);
    if (!path_.empty()) Utils::OpenCFile(path_, "wb");  // empties it
}

}  // namespace quillmark::usage
