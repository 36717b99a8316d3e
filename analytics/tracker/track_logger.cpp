#include "analytics/tracker/track_logger.h"

namespace quillmark::usage {

bool NativeTrackLogger::open(const std::string& path) {
    const std::lock_guard lock(lock_);
    path_ = path;
    std::ofstream create(path_, std::ios::binary | std::ios::app);
    return static_cast<bool>(create);
}

void NativeTrackLogger::close() {
    const std::lock_guard lock(lock_);
    path_.clear();
}

std::vector<TrackLogLine> NativeTrackLogger::readLines(size_t start, size_t count) {
    const std::lock_guard lock(lock_);
    std::vector<TrackLogLine> lines;
    std::ifstream file(path_, std::ios::binary);
    std::string line;
    for (size_t index = 0; lines.size() < count && std::getline(file, line); ++index) {
        if (index < start) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

void NativeTrackLogger::clear() {
    const std::lock_guard lock(lock_);
    if (!path_.empty()) std::ofstream(path_, std::ios::binary | std::ios::trunc);
}

}  // namespace quillmark::usage
