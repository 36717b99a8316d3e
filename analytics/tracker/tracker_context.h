#pragma once
// The tracker's state that outlives a run (identity, login) plus where it is kept.
#include <atomic>
#include <cstdint>
#include <string>

namespace quillmark::usage {

struct TrackerContext {
    bool isLogined = false;
    std::string userId;
    std::string distinctId;
    std::string primaryDistinctId;
    int32_t vipLevel = 0;
    std::string dataDirectory;  // ends with a backslash
    std::string eventLogPath;
    std::string settingsFilePath;
    std::string serverUrl;  // the URL the ids were last used with
    std::string locale;     // "language_country" from setLocale, or empty
    // A rough count of records waiting for upload; only its being above 0 matters.
    std::atomic<int32_t> pending{0};
};

}  // namespace quillmark::usage
