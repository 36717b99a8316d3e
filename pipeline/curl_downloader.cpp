/*
 * Runs one single-connection download on the downloader's worker thread. The constructor points
 * CurlClient's progress at OnProgress, and Start hands dlThreadFun to the worker. dlThreadFun
 * repeats client attempts, charges each failure against a budget, pauses between attempts and
 * checks the MD5 before it reports success. Every code goes out through Send, which drops codes
 * once the worker is stopping.
 */
#include "pipeline/curl_downloader.h"

#include "pipeline/package_files.h"
#include "pipeline/proxy_refusal.h"
#include "pipeline/status_callback.h"
#include "pipeline/retry_budget.h"
#include "pipeline/url_md5_check.h"
#include "utils/debug_log.h"

namespace {
constexpr wchar_t kTag[] = L"LibCurl";
constexpr int kRetryBudget = 12;
}  // namespace

CCurlDownloader::CCurlDownloader(StatusCallback callback, const std::wstring& url, const std::wstring& localPath,
                                 const DownloadLimits& limits)
    : callback_(std::move(callback)),
      localPath_(localPath),
      url_(url),
      limits_(limits),
      client_(url, localPath, this, &CCurlDownloader::OnProgress, limits),
      worker_([this] { dlThreadFun(); }) {
    // A partial file of an earlier installer run may belong to another package: never resume it.
    Pipeline::RemoveFile(client_.GetLocalPath(true));
}

void CCurlDownloader::SetTarget(const std::wstring& url, const std::wstring& localPath) {
    // An unchanged target returns early, so the ".part" file survives and the next attempt resumes
    // from it.
    if (url == url_ && localPath == localPath_) return;
    url_ = url;
    localPath_ = localPath;
    client_.SetTarget(url, localPath);
    // The new path's partial file goes too, as in the constructor, so a leftover is never resumed.
    Pipeline::RemoveFile(client_.GetLocalPath(true));
}

CCurlDownloader::~CCurlDownloader() {
    // The abort comes first, so a blocking transfer ends soon and Stop does not wait out a whole
    // attempt.
    client_.RequestAbort();
    worker_.Stop();
}

void CCurlDownloader::Start() { worker_.Start(); }

void CCurlDownloader::Send(int32_t code, double value, const wchar_t* text) const {
    if (!worker_.Stopping() && callback_) callback_(code, value, text);
}

void CCurlDownloader::OnProgress(void* owner, double bytesPerSecond, double percent, int64_t received,
                                 int64_t total) {
    // The percent goes out as a fraction: 42.5 becomes 0.425.
    if (bytesPerSecond > 0 && percent <= 100) {
        static_cast<CCurlDownloader*>(owner)->Send(DL_CODE_PROGRESS, percent / 100,
                                                   DownloadProgressText(received, total).c_str());
    }
}

void CCurlDownloader::dlThreadFun() {
    Send(DL_CODE_START, 1.0, L"");
    if (localPath_.empty()) Send(DL_CODE_FAIL, 1.0, L"");
    int budget = kRetryBudget;
    int32_t result = client_.Start();
    while (result != 0) {
        // Each failure costs what RetryCost charges for its code, and it is told whether the
        // attempt added bytes. Once the 12 points are spent, the last code ends the run.
        budget -= Pipeline::RetryCost(result, client_.LastAttemptBytes() > 0);
        if (budget <= 0) {
            Send(DL_CODE_FAIL, result, Pipeline::FailureText(kTag, client_.ProxyRefusal()).c_str());
            return;
        }
        UTILS_LOG(L"CCurlDownloader::dlThreadFun", __LINE__, L"CurlDownLoader Code=%d\r\n", result);
        // A false Sleep means the worker is stopping, so the thread ends without another code.
        if (!worker_.Sleep(static_cast<DWORD>(limits_.retryPauseMs))) return;
        result = client_.Start();
    }
    if (CheckMd5()) Send(DL_CODE_SUCCESS, 0.0, kTag);
}

bool CCurlDownloader::CheckMd5() {
    // The digest hashed during writing is handed over; it is empty when the file was not hashed
    // whole.
    return Pipeline::CheckFileAgainstUrlMd5(
        client_.RealUrl(), localPath_, {L"curl获取url-md5失败", L"curl文件md5校验失败", kTag},
        Pipeline::MismatchedFile::Keep, md5RetryUsed_,
        [this](int32_t code, double value, const wchar_t* text) { Send(code, value, text); }, client_.TakeFileMd5());
}
