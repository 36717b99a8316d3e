#pragma once
// The tracker's event log: a text file of lines "time<TAB>kind<TAB>properties JSON".
// Nothing in the installer writes events to it; it exists so the product's own tools
// find the file where they expect it.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace quillmark::usage {

struct TrackLogLine {
    std::string time;
    std::string kind;
    std::string propertiesJson;
};

class TrackLogger {
public:
    virtual ~TrackLogger() = default;
    virtual std::vector<TrackLogLine> readLines(size_t start, size_t count) = 0;
    virtual void clear() = 0;
};

class NativeTrackLogger : public TrackLogger {
public:
    // Creates the file when it does not exist.
    bool open(const std::string& path);
    void close();

    std::vector<TrackLogLine> readLines(size_t start, size_t count) override;
    void clear() override;

private:
    std::mutex lock_;
    std::string path_;
};

}  // namespace quillmark::usage
