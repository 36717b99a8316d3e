#pragma once
// What the old version's uninstaller prints, turned into removal codes. Four keys, in
// an order of their own ("Error=" before "State="). No Windows calls here.
#include <cstdint>
#include <string_view>

#include "pipeline/status_callback.h"

class RemoverOutputParser {
public:
    static constexpr int kNoTerminalLine = 0;
    static constexpr int kSucceeded = 1;
    static constexpr int kFailed = 1000;

    explicit RemoverOutputParser(StatusCallback callback) : callback_(std::move(callback)) {}

    // One block of decoded output. The first terminal line ("State=" with a verdict, or
    // "Error=") decides the run; later ones are ignored, whatever block they come in, so
    // the result is that verdict for the block that gave it and 0 for every other.
    int Parse(std::wstring_view text);

    // 65001 after "Encode=UTF8", otherwise 0 (the ANSI code page).
    int32_t OutputCodePage() const noexcept { return outputCodePage_; }

private:
    int ParseLine(std::wstring_view line);

    StatusCallback callback_;
    int32_t outputCodePage_ = 0;
    bool verdictGiven_ = false;
};
