#pragma once
// How much of a downloader's retry budget one failed attempt costs.

namespace Pipeline {

inline constexpr int kCurlPartialFile = 18;  // CURLE_PARTIAL_FILE

// An attempt that moved the file forward (a cut-off transfer, or a slow server that
// stalled after sending something) costs half an ordinary failure: the budget is meant
// for servers that give nothing.
constexpr int RetryCost(int result, bool movedForward) {
    return result == kCurlPartialFile || movedForward ? 1 : 2;
}

}  // namespace Pipeline
