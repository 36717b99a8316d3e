#pragma once
// Fetches one file from one URL into one local path over a single connection. It
// probes where the URL leads and how large the file is before transferring, writes to
// localPath + ".part" (never beyond that size), resumes from that file's size on the
// next attempt and replaces localPath only once the transfer is complete. Only http and
// https are used, for the URL and every redirect.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "app/settings/download_limits.h"
#include "pipeline/curl_handles.h"
#include "pipeline/in_order_md5.h"

namespace Pipeline {
class PartFile;
}
class CurlClient {
public:
    // (owner, bytes per second, percent); at most once per second.
    // received counts the bytes of the file on disk (a resumed part included); total is
    // the whole file's size, 0 when not known.
    using ProgressSink = void (*)(void* owner, double bytesPerSecond, double percent, int64_t received,
                                  int64_t total);

    static constexpr double kMinimumFileBytes = 1048576.0;
    // Results besides 0 and libcurl's codes.
    static constexpr int32_t kPartFileUnopenable = -996;
    static constexpr int32_t kNoEasyHandle = -997;
    static constexpr int32_t kSizeUnknownOrTooSmall = -998;

    CurlClient(const std::wstring& url, const std::wstring& localPath, void* owner, ProgressSink progressSink,
               const DownloadLimits& limits = {});
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // One attempt; blocking. 0 when the file is complete at localPath, else a libcurl
    // result code (CURLE_UNSUPPORTED_PROTOCOL when the URL or a redirect left http and
    // https) or one of the negative results above.
    int32_t Start();

    // Another URL or path for the next attempts: the old ".part" file is deleted and
    // the probes run again. Not during an attempt.
    void SetTarget(const std::wstring& url, const std::wstring& localPath);

    std::wstring GetLocalPath(bool partial) const;
    // Bytes the last attempt added to the ".part" file.
    int64_t LastAttemptBytes() const noexcept { return lastAttemptBytes_; }
    // The final URL after redirects, as the probes found it.
    const std::string& RealUrl() const noexcept { return realUrl_; }
    // What a refusing proxy answered the last attempt's last request, else "".
    const std::wstring& ProxyRefusal() const noexcept { return proxyRefusal_; }
    // The MD5 of the file the last successful Start put at localPath, hashed as its
    // bytes were written (the bytes an attempt resumed from read back first); empty when
    // it was not hashed whole (no digest in the final URL to check, or a read failed).
    // The digest starts over afterwards.
    std::string TakeFileMd5();
    // Makes a running transfer (and any later attempt) end soon; any thread may call it.
    void RequestAbort() noexcept { abortRequested_ = true; }

private:
    void Probe(const std::string& probeUrl);
    int32_t Transfer();
    // Takes the bytes up to the probed size; anything beyond ends the transfer.
    static size_t WritePart(char* data, size_t size, size_t count, void* client);
    // Gets the digest to where the ".part" file ends before its transfer appends to it:
    // kept from the attempts before when it got there with them, else read back.
    bool ResumeDigest(const std::wstring& partialPath, int64_t size);
    // After a complete transfer the ".part" file becomes localPath.
    int32_t ReplaceTarget(int32_t result);

    // Probe requests: header only, connect time-out, the client's abort and stall guard.
    int SetProbeOptions(CURL* handle, const std::string& url);
    Pipeline::CurlHandle Head(const std::string& url);
    // A probe's result; notes a refused scheme.
    int NoteProbeResult(int result);
    double GetDownloadFileLength(CURL* handle);
    std::string GetRealUrl_Str(const std::string& url);
    double GetDownloadFileLength_Str(const std::string& url);
    void ReportSizeProbeFailure(long status);

    static int ProbeAbortCallback(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int ProgressCallback(void* client, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                curl_off_t ulnow);

    std::wstring url_;
    std::wstring localPath_;
    void* owner_;
    DownloadLimits limits_;
    CURL* transfer_ = nullptr;
    Pipeline::PartFile* partFile_ = nullptr;  // during a transfer
    ProgressSink progressSink_;
    double fileLength_ = -1.0;
    int64_t resumeOffset_ = -1;
    int64_t lastAttemptBytes_ = 0;
    int64_t lastProgressTime_ = 0;
    std::atomic<bool> abortRequested_{false};
    // A probe of this attempt was refused a scheme other than http and https.
    bool schemeRefused_ = false;
    std::string realUrl_;
    std::wstring proxyRefusal_;
    Pipeline::InOrderMd5 digest_;
    bool hashing_ = false;  // this attempt's bytes go into digest_ as they are written
};
