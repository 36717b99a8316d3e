#pragma once
// How long the downloaders wait: for a connection, on a transfer that has gone silent,
// and between attempts. One value handed to each downloader, so that a test can make
// them short; the installer runs with the defaults unless its configuration file says
// otherwise.
#include <cstdint>

struct DownloadLimits {
    int32_t connectSeconds = 60;
    // A transfer slower than 1 byte/s for this long is dead: the attempt ends so that a
    // retry can resume.
    int32_t stallSeconds = 5;
    // Pauses before the next attempt: the single-connection downloader, each part of the
    // two-part one, the system's downloader.
    int32_t retryPauseMs = 500;
    int32_t partRetryPauseMs = 400;
    int32_t systemRetryPauseMs = 1000;

    bool operator==(const DownloadLimits&) const = default;
};
