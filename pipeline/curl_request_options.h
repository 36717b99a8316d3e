#pragma once
// Options every download request shares.
#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "app/settings/download_limits.h"

namespace Pipeline {

// libcurl of this vintage follows redirects without limit; a loop would never end.
inline constexpr long kMaxRedirects = 30;
// Below this rate for the limits' stall time a transfer is dead.
inline constexpr long kLowSpeedBytesPerSecond = 1;

// Every receive call costs a trip through the system (and through Wine's server under
// Wine): take the largest buffer libcurl allows.
inline constexpr long kReceiveBufferBytes = 512 * 1024;

// A write sink that accepts and drops every byte (for header-only requests).
size_t DiscardBody(char* data, size_t size, size_t count, void* context);

// The receive buffer above; its result.
int UseLargeReceiveBuffer(CURL* handle);
// FOLLOWLOCATION with the redirect limit; the results OR-ed.
int FollowRedirects(CURL* handle);
// The connect timeout and stall limit of the limits; the results OR-ed.
int LimitWaits(CURL* handle, const DownloadLimits& limits);

// http and https only, for the request and every redirect it follows; a request that
// begins over https follows redirects to https only. The results OR-ed. A refused
// scheme ends the request with CURLE_UNSUPPORTED_PROTOCOL.
int AllowWebSchemesOnly(CURL* handle, const std::string& url);

// A header-only request to url: no body, the limits' connect timeout and stall limit, TLS
// verification, web schemes only, and abortProbe asked on every progress tick (non-zero aborts it, so a
// destroyed downloader need not wait for a silent server). The results OR-ed.
int SetHeaderProbeOptions(CURL* handle, const std::string& url, const DownloadLimits& limits,
                          curl_xferinfo_callback abortProbe, void* owner);

// CURLINFO_EFFECTIVE_URL; empty without a handle or URL.
std::string EffectiveUrl(CURL* handle);

// The URL as libcurl gets it: UTF-8.
std::string RequestUrlBytes(const std::wstring& url);

}  // namespace Pipeline
