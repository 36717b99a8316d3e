#pragma once
// Options every download request shares.
#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace Pipeline {

inline constexpr long kConnectTimeoutSeconds = 60;
// libcurl of this vintage follows redirects without limit; a loop would never end.
inline constexpr long kMaxRedirects = 30;
// A transfer slower than 1 byte/s for 5 s is dead: end the attempt so a retry can resume.
inline constexpr long kLowSpeedBytesPerSecond = 1;
inline constexpr long kLowSpeedSeconds = 5;

// Every receive call costs a trip through the system (and through Wine's server under
// Wine): take the largest buffer libcurl allows.
inline constexpr long kReceiveBufferBytes = 512 * 1024;

// A write sink that accepts and drops every byte (for header-only requests).
size_t DiscardBody(char* data, size_t size, size_t count, void* context);

// The receive buffer above; its result.
int UseLargeReceiveBuffer(CURL* handle);
// FOLLOWLOCATION with the redirect limit; the results OR-ed.
int FollowRedirects(CURL* handle);
// The stall limit above; the results OR-ed.
int LimitStalls(CURL* handle);

// http and https only, for the request and every redirect it follows; a request that
// begins over https follows redirects to https only. The results OR-ed. A refused
// scheme ends the request with CURLE_UNSUPPORTED_PROTOCOL.
int AllowWebSchemesOnly(CURL* handle, const std::string& url);

// A header-only request to url: no body, the connect timeout, the stall limit, TLS
// verification, web schemes only, and abortProbe asked on every progress tick (non-zero aborts it, so a
// destroyed downloader need not wait for a silent server). The results OR-ed.
int SetHeaderProbeOptions(CURL* handle, const std::string& url, curl_xferinfo_callback abortProbe,
                          void* owner);

// CURLINFO_EFFECTIVE_URL; empty without a handle or URL.
std::string EffectiveUrl(CURL* handle);

// The URL as libcurl gets it: UTF-8.
std::string RequestUrlBytes(const std::wstring& url);

}  // namespace Pipeline
