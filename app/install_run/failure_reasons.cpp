#include "app/install_run/failure_reasons.h"

#include <cmath>
#include <cstdio>

#include "app/install_run/bounded_text.h"

namespace FailureReasons {
namespace {

// The code travels as a double; it is shown as a 32-bit integer, truncated, with
// anything outside that range held at its ends.
std::wstring CodeText(double code) {
    if (std::isnan(code)) return L"0";
    if (code <= -2147483648.0) return L"-2147483648";
    if (code >= 2147483647.0) return L"2147483647";
    return std::to_wstring(static_cast<int32_t>(code));
}

std::wstring TwoDecimals(double value) {
    if (!std::isfinite(value)) value = 0.0;
    // The largest double has 309 digits before the point.
    char digits[400];
    const int length = std::snprintf(digits, sizeof(digits), "%.2f", value);
    return std::wstring(digits, digits + (length > 0 ? length : 0));
}

}  // namespace

std::wstring FailureReasonText(double code, std::wstring_view message) {
    std::wstring text = L":1.code=" + CodeText(code) + L"；2.msg=";
    text += message;
    return BoundedText::CutToBuffer(std::move(text), kReasonBufferCharacters);
}

std::wstring DownloadFailureReasonText(double code, std::wstring_view message, double freeGiB,
                                       std::wstring_view access, uint32_t networkState) {
    std::wstring text = L"1.code=" + CodeText(code) + L"；2.msg=";
    text += message;
    text += L"；3.缓存磁盘容量=" + TwoDecimals(freeGiB) + L"G；4.缓存读写权限=";
    text += access;
    // Printed with %d: the verdict bits make it negative above 0x7FFFFFFF.
    text += L"；5.服务器连接状态code=" + std::to_wstring(static_cast<int32_t>(networkState));
    return BoundedText::CutToBuffer(std::move(text), kReasonBufferCharacters);
}

}  // namespace FailureReasons
