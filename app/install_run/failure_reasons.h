#pragma once
// The reason texts reported with a failed download or install. They went into a
// 200-character buffer; a longer text is cut there, at a character boundary.
#include <cstdint>
#include <string>
#include <string_view>

namespace FailureReasons {

inline constexpr size_t kReasonBufferCharacters = 200;

// ":1.code=<code>；2.msg=<text>"
std::wstring FailureReasonText(double code, std::wstring_view message);

// What support needs to tell a network fault from a full or locked disk:
// "1.code=...；2.msg=...；3.缓存磁盘容量=<GiB>G；4.缓存读写权限=<access>；5.服务器连接状态code=<network>"
std::wstring DownloadFailureReasonText(double code, std::wstring_view message, double freeGiB,
                                       std::wstring_view access, uint32_t networkState);

// The access words of the download-failure text.
inline constexpr wchar_t kAccessReadable[] = L"可读";
inline constexpr wchar_t kAccessDenied[] = L"无权限";

}  // namespace FailureReasons
