/*
 * Downloads one URL into a ".part" file beside the local target and moves that file over the
 * target once it is whole. Start first probes the address for its final URL and size; Transfer
 * then resumes the part file through WritePart, which caps the bytes at the probed size and feeds
 * an incremental digest. TakeFileMd5 hands out that digest afterwards. The probes and the transfer
 * share realUrl_, fileLength_ and proxyRefusal_. One abort flag stops both the probe callbacks and
 * the transfer callbacks, and progress reaches the sink at most once a second.
 */
#include "pipeline/curl_client.h"

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <cwchar>

#include "app/reports/usage_reports.h"
#include "pipeline/curl_request_options.h"
#include "pipeline/package_files.h"
#include "pipeline/part_file.h"
#include "utils/debug_log.h"
#include "utils/system_proxy.h"
#include "utils/tls_trust.h"
#include "utils/url_text.h"

using Pipeline::CurlHandle;

namespace {

// The size libcurl read from the headers, -1.0 when there was none.
CURLcode ContentLength(CURL* handle, double& length) {
    // The value stays -1 when the call fails.
    curl_off_t bytes = -1;
    const CURLcode result = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &bytes);
    length = static_cast<double>(bytes);
    return result;
}

constexpr size_t kMd5Digits = 32;
constexpr long kFirstAcceptedStatus = 200;
constexpr long kLastAcceptedStatus = 399;
// The direct size probe does not follow redirects and also takes a 400 answer.
constexpr long kLastAcceptedDirectStatus = 400;

void LogResult(const wchar_t* function, int line, int result) {
    // The log entry carries both the numeric code and libcurl's text for it.
    UTILS_LOG(function, line, L"error:%d:%hs\r\n", result, curl_easy_strerror(static_cast<CURLcode>(result)));
}

}  // namespace

CurlClient::CurlClient(const std::wstring& url, const std::wstring& localPath, void* owner,
                       ProgressSink progressSink, const DownloadLimits& limits)
    : url_(url), localPath_(localPath), owner_(owner), limits_(limits), progressSink_(progressSink) {}

CurlClient::~CurlClient() {
    abortRequested_ = true;
    // The part file goes with the client, so a later client never resumes an unfinished download
    // of this one.
    Pipeline::RemoveFile(GetLocalPath(true));
}

void CurlClient::SetTarget(const std::wstring& url, const std::wstring& localPath) {
    // With the same target, the part file, probed URL, size and digest all stay, so the next Start
    // resumes. A new target discards all of them.
    if (url == url_ && localPath == localPath_) return;
    Pipeline::RemoveFile(GetLocalPath(true));
    url_ = url;
    localPath_ = localPath;
    realUrl_.clear();
    fileLength_ = -1.0;
    digest_.Restart();
}

std::wstring CurlClient::GetLocalPath(bool partial) const { return partial ? localPath_ + L".part" : localPath_; }

int32_t CurlClient::Start() {
    UTILS_LOG(L"CurlClient::Start", __LINE__, L"start download\r\n");
    // An abort requested before Start gives this code without sending any request.
    int32_t result = CURLE_ABORTED_BY_CALLBACK;
    // Cleared on each Start, so it describes this run's requests only.
    proxyRefusal_.clear();
    if (!abortRequested_) {
        schemeRefused_ = false;
        Probe(Pipeline::RequestUrlBytes(url_));
        if (schemeRefused_) {
            result = CURLE_UNSUPPORTED_PROTOCOL;
        } else {
            // A size below kMinimumFileBytes, including -1 for unknown, is never transferred.
            result = fileLength_ < kMinimumFileBytes ? kSizeUnknownOrTooSmall : Transfer();
        }
    }
    // Only a result of 0 moves the part file over the target; any failure passes through
    // unchanged.
    result = ReplaceTarget(result);
    LogResult(L"CurlClient::Start", __LINE__, result);
    UTILS_LOG(L"CurlClient::Start", __LINE__, L"end download\r\n");
    return result;
}

void CurlClient::Probe(const std::string& probeUrl) {
    // A Start that already has a URL and a large enough size skips both probes and reuses them for
    // resuming.
    if (realUrl_.empty() || fileLength_ < kMinimumFileBytes) {
        CurlHandle head = Head(probeUrl);
        realUrl_ = Pipeline::EffectiveUrl(head.get());
        fileLength_ = GetDownloadFileLength(head.get());
    }
    // When the redirect-following probe failed, GetRealUrl_Str falls back to the given URL, and
    // the size is then asked of that address directly, without following redirects.
    if (realUrl_.empty() || fileLength_ < kMinimumFileBytes) {
        realUrl_ = GetRealUrl_Str(probeUrl);
        if (!realUrl_.empty()) fileLength_ = GetDownloadFileLength_Str(realUrl_);
    }
}

int32_t CurlClient::Transfer() {
    lastAttemptBytes_ = 0;
    CurlHandle handle(curl_easy_init());
    if (!handle) return kNoEasyHandle;
    const std::wstring partialPath = GetLocalPath(true);
    const int64_t fullSize = static_cast<int64_t>(fileLength_);
    // Longer than the file: not a part of it. Start it over.
    if (Pipeline::FileSize(partialPath) > fullSize) Pipeline::RemoveFile(partialPath);
    Pipeline::PartFile file;
    if (!file.OpenAtEnd(partialPath)) return kPartFileUnopenable;
    // Hashing happens only when the final URL yields 32 MD5 digits and the digest can cover the
    // bytes already in the part file; ResumeDigest rereads them if needed.
    hashing_ = Utils::GetUrlMd5(realUrl_).size() == kMd5Digits && ResumeDigest(partialPath, file.Offset());

    CURL* curl = handle.get();
    // No "Accept-Encoding": nothing here decodes a compressed answer, which would be
    // stored as the package.
    const Pipeline::CurlHeaderList headers = Pipeline::MakeHeaderList({"Connection: keep-alive"});
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);

    // The option results are ORed together: any nonzero bit stops the transfer before it starts,
    // and the combined value is returned.
    int options = curl_easy_setopt(curl, CURLOPT_URL, realUrl_.c_str());
    options |= Pipeline::FollowRedirects(curl);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlClient::WritePart);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    options |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlClient::ProgressCallback);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // An HTTP error status fails the transfer instead of writing the error page into the part
    // file.
    options |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    options |= Pipeline::LimitWaits(curl, limits_);
    options |= Utils::RequireTrustedServer(curl, realUrl_);
    options |= Pipeline::AllowWebSchemesOnly(curl, realUrl_);
    options |= Pipeline::UseLargeReceiveBuffer(curl);
    // The request resumes from what the part file holds: a 1500-byte part asks for bytes from 1500
    // on.
    resumeOffset_ = file.Offset();
    if (resumeOffset_ > 0) {
        options |= curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_));
    }
    if (options != 0) return options;

    // These two point at this call's locals only while the request runs, because the callbacks
    // read them; they are cleared before the locals go.
    transfer_ = curl;
    partFile_ = &file;
    int32_t result = Utils::PerformThroughSystemProxy(curl, realUrl_, &proxyRefusal_);
    transfer_ = nullptr;
    partFile_ = nullptr;
    // What arrived is kept for the next attempt even when this one failed; a file that
    // could not take it all is no complete download.
    const bool written = file.Close();
    if (!written && result == CURLE_OK) result = CURLE_WRITE_ERROR;
    // The answer ran on past the probed size (it announced no length, or a longer one)
    // and was cut there: the file is whole, as far as anything here can tell; the
    // digest check decides.
    if (written && result == CURLE_WRITE_ERROR && file.Offset() == fullSize) result = CURLE_OK;
    // An answer without a length ends when the server closes; closed early, it is a
    // partial file to resume, not a whole one.
    if (result == CURLE_OK && file.Offset() < fullSize) result = CURLE_PARTIAL_FILE;
    // Only this attempt's bytes are counted: a part file that grows from 1500 to 4000 bytes gives
    // 2500.
    lastAttemptBytes_ = file.Offset() - resumeOffset_;
    // A server that ignores the range would fail every later attempt the same way, the
    // ".part" file never shrinking: start that file over instead.
    if (result == CURLE_RANGE_ERROR) {
        Pipeline::RemoveFile(partialPath);
        lastAttemptBytes_ = 0;
    }
    return result;
}

size_t CurlClient::WritePart(char* data, size_t size, size_t count, void* context) {
    auto* client = static_cast<CurlClient*>(context);
    Pipeline::PartFile& file = *client->partFile_;
    // Room is what is left before the probed size: with 4000 expected and 3900 written, an offer
    // of 512 bytes is cut to 100.
    const int64_t room = static_cast<int64_t>(client->fileLength_) - file.Offset();
    const size_t offered = size * count;
    const size_t taken = room <= 0 ? 0 : static_cast<uint64_t>(room) < offered ? static_cast<size_t>(room) : offered;
    // Fewer bytes than offered end the transfer with CURLE_WRITE_ERROR.
    const int64_t offset = file.Offset();
    // Returning 0 after a failed write fails the transfer.
    if (taken > 0 && !file.Write(data, taken)) return 0;
    if (client->hashing_) client->digest_.Written(offset, data, taken);
    return taken;
}

bool CurlClient::ResumeDigest(const std::wstring& partialPath, int64_t size) {
    // The digest already ends exactly where the part file ends, so nothing has to be reread.
    if (digest_.HashedUpTo() == size) return true;
    digest_.Restart();
    return Pipeline::HashFileUpTo(digest_, partialPath, size);
}

std::string CurlClient::TakeFileMd5() {
    // An MD5 comes back only when the digest covered the whole probed size. Either way the digest
    // restarts, so a second call returns an empty string.
    const bool whole = hashing_ && digest_.HashedUpTo() == static_cast<int64_t>(fileLength_);
    std::string md5 = whole ? digest_.Finish() : std::string();
    digest_.Restart();
    hashing_ = false;
    return md5;
}

int32_t CurlClient::ReplaceTarget(int32_t result) {
    if (result != 0) return result;
    // A complete ".part" that cannot take the target's place is no success.
    return Pipeline::MoveOver(GetLocalPath(true), localPath_) ? 0 : CURLE_WRITE_ERROR;
}

int CurlClient::SetProbeOptions(CURL* handle, const std::string& url) {
    // Every probe shares the download limits and the abort callback.
    return Pipeline::SetHeaderProbeOptions(handle, url, limits_, &CurlClient::ProbeAbortCallback, this);
}

CurlHandle CurlClient::Head(const std::string& url) {
    CurlHandle handle(curl_easy_init());
    if (!handle) return handle;
    // Redirects are followed so that the effective URL is the address reached after them.
    int result = Pipeline::FollowRedirects(handle.get()) | SetProbeOptions(handle.get(), url);
    if (result == 0) {
        result = NoteProbeResult(Utils::PerformThroughSystemProxy(handle.get(), url, &proxyRefusal_));
        if (result != CURLE_OK) LogResult(L"CurlClient::Head", __LINE__, result);
    }
    LogResult(L"CurlClient::Head", __LINE__, result);
    return handle;
}

int CurlClient::NoteProbeResult(int result) {
    // An unsupported scheme from any probe makes Start return CURLE_UNSUPPORTED_PROTOCOL instead
    // of a size failure.
    if (result == CURLE_UNSUPPORTED_PROTOCOL) schemeRefused_ = true;
    return result;
}

double CurlClient::GetDownloadFileLength(CURL* handle) {
    double length = -1.0;
    long status = 0;
    int result = CURLE_FAILED_INIT;
    if (handle) {
        result = ContentLength(handle, length);
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    }
    LogResult(L"CurlClient::GetDownloadFileLength", __LINE__, result);
    // A length counts only with a 200–399 status: a 404 returns -1 and reports 404. A null handle
    // reports status 0.
    if (result == CURLE_OK && status >= kFirstAcceptedStatus && status <= kLastAcceptedStatus) return length;
    ReportSizeProbeFailure(status);
    return -1.0;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
    std::string realUrl;
    CurlHandle handle(curl_easy_init());
    if (handle) {
        int result = Pipeline::FollowRedirects(handle.get()) | SetProbeOptions(handle.get(), url);
        if (result == 0) result = NoteProbeResult(Utils::PerformThroughSystemProxy(handle.get(), url, &proxyRefusal_));
        if (result != CURLE_OK) LogResult(L"CurlClient::GetRealUrl_Str", __LINE__, result);
        else realUrl = Pipeline::EffectiveUrl(handle.get());
    }
    // The asked URL comes back when the probe failed or gave no effective URL.
    return realUrl.empty() ? url : realUrl;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
    double length = -1.0;
    CurlHandle handle(curl_easy_init());
    if (!handle) return length;
    int result = SetProbeOptions(handle.get(), url) | curl_easy_setopt(handle.get(), CURLOPT_HEADER, 1L);
    long status = 0;
    if (result == 0) result = NoteProbeResult(Utils::PerformThroughSystemProxy(handle.get(), url, &proxyRefusal_));
    if (result == 0) result = ContentLength(handle.get(), length);
    if (result == 0) result = curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    LogResult(L"CurlClient::GetDownloadFileLength_Str", __LINE__, result);
    // A 400 passes here as well. The length is returned even when a failure is reported.
    if (result != 0 || status < kFirstAcceptedStatus || status > kLastAcceptedDirectStatus) {
        ReportSizeProbeFailure(status);
    }
    return length;
}

void CurlClient::ReportSizeProbeFailure(long status) {
    wchar_t reason[200] = {};
    std::swprintf(reason, 200, L"1.获取文件大小的状态码为=%ld；", status);
    // The status goes out inside a fixed reason text, with AB set to IN.
    Reports::UsageTrackTask(L"下载失败原因", 0.0f, reason, {{L"AB", L"IN"}});
}

int CurlClient::ProbeAbortCallback(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abort the probe.
    return static_cast<CurlClient*>(client)->abortRequested_ ? 1 : 0;
}

int CurlClient::ProgressCallback(void* context, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* client = static_cast<CurlClient*>(context);
    if (client->abortRequested_) return 1;
    const int64_t now = std::time(nullptr);
    // Reports are limited to one per wall-clock second; the abort check above runs before this
    // limit, so aborting is never delayed by it.
    if (now < client->lastProgressTime_ + 1) return 0;
    client->lastProgressTime_ = now;

    curl_off_t bytesPerSecond = 0;
    if (curl_easy_getinfo(client->transfer_, CURLINFO_SPEED_DOWNLOAD_T, &bytesPerSecond) != CURLE_OK) bytesPerSecond = 0;
    const double speed = static_cast<double>(bytesPerSecond);
    double percent = 0.0;
    int64_t received = 0;
    int64_t total = 0;
    // With a known size, the resumed bytes count too: 1500 resumed plus 1000 received out of 4000
    // gives 62.5%.
    if (client->fileLength_ > kMinimumFileBytes) {
        received = dlnow + client->resumeOffset_;
        total = client->fileLength_;
        percent = static_cast<double>(received) / client->fileLength_ * 100.0;
    } else {
        // Without a usable probed size, libcurl's own totals are used, and nothing is reported
        // until both are positive.
        if (dlnow <= 0 || dltotal <= 0) return 0;
        received = dlnow;
        total = dltotal;
        percent = static_cast<double>(dlnow) * 100.0 / static_cast<double>(dltotal);
    }
    // A report of 0% is skipped.
    if (percent == 0.0) return 0;
    if (client->progressSink_) client->progressSink_(client->owner_, speed, percent, received, total);
    if (dltotal != 0) {
        // The log shows sizes in whole MiB and the speed in KiB per second.
        UTILS_LOG(L"CurlClient::ProgressCallback", __LINE__, L" %dM %dM   progress:%f%%  speed:%f \n",
                  static_cast<int>(dlnow / 1048576), static_cast<int>(dltotal / 1048576),
                  static_cast<double>(static_cast<float>(percent)),
                  static_cast<double>(static_cast<float>(speed / 1024)));
    }
    return 0;
}
