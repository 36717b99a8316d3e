/*
 * Moves records between memory and a file of one record per line. TakeStagedRecords reads and
 * validates the lines, then truncates the file; SaveStagedRecords writes a sibling .partial file
 * and renames it over the original.
 */
#include "analytics/sdk/staging_file.h"

#include <windows.h>

#include <memory>

#include "analytics/sdk/record_line.h"
#include "utils/c_file.h"

namespace usage_analytics {

std::vector<std::string> TakeStagedRecords(const std::string& path, size_t limit) {
    Utils::CFile file = Utils::OpenCFile(path, "rb");
    if (!file) return {};
    std::deque<std::string> kept;
    std::string line;
    auto reader = std::make_unique<Utils::CFileLineReader>(file.get(), kMaxRecordBytes);
    // The deque never holds more than limit lines, so the oldest fall off: limit 2 over lines A,
    // B, C keeps B and C. With limit 0 nothing is read, yet the file is still emptied below.
    while (limit > 0 && reader->Next(line)) {
        if (!IsUploadableRecord(line)) continue;
        kept.push_back(std::move(line));
        if (kept.size() > limit) kept.pop_front();
    }
    file.reset();
    Utils::OpenCFile(path, "wb");  // empties it
    return {std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end())};
}

bool SaveStagedRecords(const std::string& path, const std::deque<std::string>& records) {
    // A directory at the path fails before anything is written.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;

    const std::string partial = path + ".partial";
    Utils::CFile file = Utils::OpenCFile(partial, "wb");
    bool written = file != nullptr;
    for (const std::string& record : records) {
        if (!written) break;
        written = std::fwrite(record.data(), 1, record.size(), file.get()) == record.size() &&
                  std::fputc('\n', file.get()) != EOF;
    }
    // Closing flushes the last bytes: only a clean close means the file is whole.
    if (file && !Utils::CloseCFile(std::move(file))) written = false;
    if (!written) {
        ::DeleteFileA(partial.c_str());
        return false;
    }
    // Write-through makes the call return only once the move has been flushed to disk.
    if (!::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace usage_analytics
