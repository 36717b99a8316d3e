#include "pipeline/remover_output_parser.h"

#include <string>

#include "pipeline/output_protocol.h"

// Splits a block of decoded uninstaller output into lines and maps each recognised key to a
// callback code. The first terminal line sets verdictGiven_, so later "Error=" or "State=" lines
// are neither reported nor returned in any block. "Progress=" and "Encode=" lines are handled
// whatever the verdict. "Encode=" changes the code page the caller should decode later blocks
// with.
int RemoverOutputParser::Parse(std::wstring_view text) {
    int result = kNoTerminalLine;
    for (const std::wstring_view line : OutputProtocol::SplitLines(text)) {
        const int lineResult = ParseLine(line);
        // Since verdictGiven_ silences later terminal lines, a block holding two verdicts returns
        // the first.
        if (lineResult != kNoTerminalLine) {
            verdictGiven_ = true;
            result = lineResult;
        }
    }
    return result;
}

int RemoverOutputParser::ParseLine(std::wstring_view line) {
    using OutputProtocol::AfterKey;
    const auto send = [this](int32_t code, double value, const std::wstring& text) {
        if (callback_) callback_(code, value, text.c_str());
    };
    if (const auto rest = AfterKey(line, L"Progress=")) {
        send(UNIST_CODE_PROGRESS, OutputProtocol::NumberValue(*rest), {});
    } else if (const auto rest = AfterKey(line, L"Error=")) {
        if (verdictGiven_) return kNoTerminalLine;
        send(UNIST_CODE_ERROR, 0.0, OutputProtocol::StringValue(*rest));
        return kFailed;
    } else if (const auto rest = AfterKey(line, L"State=")) {
        if (verdictGiven_) return kNoTerminalLine;
        const std::wstring value = OutputProtocol::StringValue(*rest);
        const std::wstring_view word = OutputProtocol::TrimmedWord(value);
        // A "State=" line with any other word returns 0 and leaves the verdict open.
        if (word == L"Success") {
            send(UNIST_CODE_SUCCESS, 0.0, {});
            return kSucceeded;
        }
        if (word == L"Fail") {
            send(UNIST_CODE_ERROR, 0.0, L"安装包卸载失败");
            return kFailed;
        }
    } else if (const auto rest = AfterKey(line, L"Encode=")) {
        const std::wstring value = OutputProtocol::StringValue(*rest);
        // Any value other than UTF8 resets to 0, so an "Encode=" line can switch back after an
        // earlier UTF8.
        outputCodePage_ = OutputProtocol::TrimmedWord(value) == L"UTF8" ? 65001 : 0;
    }
    return kNoTerminalLine;
}
