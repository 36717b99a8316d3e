#pragma once
// Which addresses the package may come from: http and https only, and a download that
// began over TLS never continues without it. The package runs with administrator
// rights; "file://" would hand over any file on the machine (a UNC one also makes
// Windows authenticate to another host), other schemes leave the download service.
#include <string_view>

namespace Pipeline {

// "http://..." or "https://...", in any case.
bool IsWebUrl(std::string_view url);
bool IsWebUrl(std::wstring_view url);
bool IsHttpsUrl(std::string_view url);
bool IsHttpsUrl(std::wstring_view url);

// Whether a redirect from one address to another may be followed: to a web address, and
// from https only to https.
bool IsAllowedRedirect(std::wstring_view from, std::wstring_view to);

}  // namespace Pipeline
