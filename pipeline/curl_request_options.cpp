/*
 * Sets the libcurl options that download requests share: the receive buffer, the redirect limit,
 * the waits, the allowed schemes and the header-only probe. It also builds header lists, reads the
 * effective URL and converts URLs to UTF-8. Each setter ORs the CURLcode results together, so a
 * non-zero return means that at least one option failed, but not which one.
 */
#include "pipeline/curl_request_options.h"

#include "pipeline/curl_handles.h"
#include "pipeline/web_url.h"
#include "utils/code_page.h"
#include "utils/tls_trust.h"

namespace Pipeline {

CurlHeaderList MakeHeaderList(std::initializer_list<const char*> lines) {
    curl_slist* list = nullptr;
    for (const char* line : lines) {
        // On failure curl_slist_append returns null and leaves the list as it was, so the nodes
        // built so far are freed here.
        curl_slist* longer = curl_slist_append(list, line);
        if (!longer) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return CurlHeaderList(list);
}

// Returning size * count tells libcurl that every byte was taken; a smaller count would abort the
// request.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

int UseLargeReceiveBuffer(CURL* handle) { return curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes); }

int FollowRedirects(CURL* handle) {
    return curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) |
           curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
}

int LimitWaits(CURL* handle, const DownloadLimits& limits) {
    return curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds)) |
           curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond) |
           curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
}

int AllowWebSchemesOnly(CURL* handle, const std::string& url) {
    return curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") |
           curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
}

int SetHeaderProbeOptions(CURL* handle, const std::string& url, const DownloadLimits& limits,
                          curl_xferinfo_callback abortProbe, void* owner) {
    int options = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    options |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    options |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
    // Without these a silent server or a destroyed downloader would leave a probe
    // waiting for ever.
    options |= LimitWaits(handle, limits);
    options |= Utils::RequireTrustedServer(handle, url);
    options |= AllowWebSchemesOnly(handle, url);
    // Progress must be on, or libcurl never calls the xferinfo callback that lets the probe abort.
    options |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortProbe);
    options |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, owner);
    return options;
}

std::string EffectiveUrl(CURL* handle) {
    char* url = nullptr;
    // The string libcurl returns belongs to the handle, so it is copied before the handle can be
    // cleaned up.
    if (!handle || curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) return {};
    return url;
}

std::string RequestUrlBytes(const std::wstring& url) { return Utils::WideToMultiByte(url, Utils::kUtf8CodePage); }

}  // namespace Pipeline
