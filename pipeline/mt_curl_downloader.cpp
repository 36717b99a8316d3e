#include "pipeline/mt_curl_downloader.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/settings/installer_config.h"
#include "pipeline/curl_request_options.h"
#include "pipeline/package_files.h"
#include "pipeline/proxy_refusal.h"
#include "pipeline/status_callback.h"
#include "pipeline/part_ranges.h"
#include "pipeline/retry_budget.h"
#include "utils/debug_log.h"
#include "utils/file_md5.h"
#include "utils/system_proxy.h"
#include "utils/tls_trust.h"
#include "utils/url_text.h"

namespace {

constexpr wchar_t kTag[] = L"LibCurl";
constexpr int64_t kMinimumFileBytes = 256;
constexpr int kPartRetryBudget = 12;
constexpr DWORD kPartStartSpacingMs = 100;
constexpr DWORD kFinishPollMs = 200;
constexpr size_t kMd5Digits = 32;
constexpr long kPartialContent = 206;

using Pipeline::RemoveFile;

}  // namespace

CMTCurlDownloader::CMTCurlDownloader(StatusCallback callback, const std::wstring& url, const std::wstring& localPath,
                                     const DownloadLimits& limits)
    : callback_(std::move(callback)),
      localPath_(localPath),
      url_(url),
      limits_(limits),
      worker_([this] { Start_Down(); }) {
    RemoveFile(localPath_);
    DeletePartFiles();
}

void CMTCurlDownloader::SetTarget(const std::wstring& url, const std::wstring& localPath) {
    if (url == url_ && localPath == localPath_) return;
    // The old target's parts belong to another download: they go, and so does what the
    // probe found out about the old URL.
    DeletePartFiles();
    url_ = url;
    localPath_ = localPath;
    realUrl_.clear();
    expectedMd5_.clear();
    fileLength_ = -1;
    lastPercent_ = 0.0;
    RemoveFile(localPath_);
    ForgetParts();
}

CMTCurlDownloader::~CMTCurlDownloader() {
    worker_.Stop();
    JoinThreads();
    parts_.clear();
    DeletePartFiles();
}

void CMTCurlDownloader::Start() { worker_.Start(); }

std::wstring CMTCurlDownloader::PartPath(int index) const {
    return localPath_ + L"_" + std::to_wstring(index);
}

void CMTCurlDownloader::DeletePartFiles() const {
    for (int i = 0; i < Pipeline::kMaxParts; ++i) RemoveFile(PartPath(i));
}

void CMTCurlDownloader::ForgetParts() {
    DeletePartFiles();
    partDone_.fill(0);
}

void CMTCurlDownloader::Send(int32_t code, double value, const wchar_t* text) const {
    if (!worker_.Stopping() && callback_) callback_(code, value, text);
}

void CMTCurlDownloader::LaunchThread(std::thread thread) {
    std::lock_guard<std::mutex> guard(threadsLock_);
    threads_.push_back(std::move(thread));
}

void CMTCurlDownloader::JoinThreads() {
    for (;;) {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> guard(threadsLock_);
            running.swap(threads_);
        }
        if (running.empty()) return;
        for (std::thread& thread : running) {
            // The finishing thread of the last run may be the one starting this run.
            if (thread.get_id() == std::this_thread::get_id()) thread.detach();
            else thread.join();
        }
    }
}

void CMTCurlDownloader::Start_Down() {
    // Threads of the previous run have ended, or are about to (its finishing thread
    // may still be returning from the code that started this run).
    JoinThreads();
    Send(DL_CODE_START, 1.0, L"");
    UTILS_LOG(L"CMTCurlDownloader::Start_Down", __LINE__, L"start download\r\n");
    const std::string probeUrl = Pipeline::RequestUrlBytes(url_);
    RemoveFile(localPath_);
    if (lastPercent_ == 0.0) ForgetParts();
    if ((realUrl_.empty() || fileLength_ < kMinimumFileBytes) && !getRealDownloadUrl(probeUrl)) {
        Send(DL_CODE_FAIL, 0.0, Pipeline::FailureText(kTag, proxyRefusal_).c_str());
        return;
    }

    const std::vector<Pipeline::PartRange> ranges = Pipeline::SplitIntoParts(fileLength_);
    // What earlier runs left counts only as far as the working file still reaches.
    const int64_t onDisk = Pipeline::FileSize(WorkPath());
    bool resumed = false;
    for (size_t i = 0; i < ranges.size(); ++i) {
        auto node = std::make_unique<DownloadPartNode>();
        node->path = WorkPath();
        node->first = ranges[i].first;
        node->end = ranges[i].last;
        int64_t existing = std::clamp<int64_t>(partDone_[i], 0, node->end - node->first + 1);
        if (node->first + existing > onDisk) existing = 0;
        resumed = resumed || existing > 0;
        node->written = existing;
        node->start = node->first + existing;
        node->handle.reset(curl_easy_init());
        node->url = realUrl_;
        parts_.push_back(std::move(node));
    }
    // Nothing to resume: whatever a file of that name holds is not this download's.
    if (!resumed) RemoveFile(WorkPath());
    Pipeline::CreateSparseFile(WorkPath());
    for (const auto& node : parts_) {
        if (node->start > node->end) {
            node->state = 0;
        } else if (!node->file.OpenAt(node->path, node->start)) {
            node->state = -2;
        } else {
            node->opened = true;
        }
    }
    digestUsable_ = expectedMd5_.size() == kMd5Digits && StartDigest();
    for (const auto& node : parts_) node->digest = digestUsable_ ? &digest_ : nullptr;

    for (const auto& node : parts_) {
        if (node->state != -1) continue;
        ++activeParts_;
        LaunchThread(std::thread(&CMTCurlDownloader::downloadThreadFun, this, node.get()));
        if (!worker_.Sleep(kPartStartSpacingMs)) break;
    }
    LaunchThread(std::thread(&CMTCurlDownloader::waitForFinishThreadFun, this));
}

bool CMTCurlDownloader::StartDigest() {
    digest_.Restart();
    // The resumed bytes come first, up to the first byte a part still lacks; the bytes
    // of a later part that lie beyond that gap are read back once the gap is filled.
    int64_t gapless = fileLength_;
    for (const auto& node : parts_) {
        if (node->start <= node->end) {
            gapless = node->start;
            break;
        }
    }
    return Pipeline::HashFileUpTo(digest_, WorkPath(), gapless);
}

std::string CMTCurlDownloader::WorkFileMd5() {
    if (digestUsable_ && Pipeline::HashFileUpTo(digest_, WorkPath(), fileLength_)) return digest_.Finish();
    return Utils::FileMd5(WorkPath());
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& probeUrl) {
    realUrl_.clear();
    expectedMd5_.clear();
    fileLength_ = 0;
    partDone_.fill(0);
    if (!g_InstallerConfig.CurlReady) return false;
    Pipeline::CurlHandle handle(curl_easy_init());
    if (!handle) return false;
    CURL* curl = handle.get();
    const Pipeline::CurlHeaderList headers = Pipeline::MakeHeaderList({"Connection: keep-alive"});
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    int options = Pipeline::FollowRedirects(curl);
    options |= Pipeline::SetHeaderProbeOptions(curl, probeUrl, limits_, &CMTCurlDownloader::ProbeAbortCallback, this);
    if (options != 0 || Utils::PerformThroughSystemProxy(curl, probeUrl, &proxyRefusal_) != CURLE_OK) return false;

    const std::string effective = Pipeline::EffectiveUrl(curl);
    if (!effective.empty()) {
        realUrl_ = effective;
        UTILS_LOG(L"CMTCurlDownloader::getRealDownloadUrl", __LINE__, L"Download File real url %hs\r\n",
                  realUrl_.c_str());
        expectedMd5_ = Utils::GetUrlMd5(realUrl_);
    }
    curl_off_t length = -1;
    long status = 0;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
        fileLength_ = length;
        UTILS_LOG(L"CMTCurlDownloader::getRealDownloadUrl", __LINE__, L"Download File Length %lld\r\n",
                  static_cast<long long>(fileLength_));
    }
    return !realUrl_.empty() && fileLength_ >= kMinimumFileBytes;
}

void CMTCurlDownloader::downloadThreadFun(DownloadPartNode* node) {
    int budget = kPartRetryBudget;
    int64_t writtenBefore = node->written;
    int32_t result = downloadExe(*node);
    while (result != 0 && budget > 0 && !worker_.Stopping()) {
        budget -= Pipeline::RetryCost(result, node->written > writtenBefore);
        UTILS_LOG(L"CMTCurlDownloader::downloadThreadFun", __LINE__, L"CurlDownLoader Code=%d\r\n", result);
        if (!worker_.Sleep(static_cast<DWORD>(limits_.partRetryPauseMs))) break;
        writtenBefore = node->written;
        result = downloadExe(*node);
    }
    // What a failed part received goes to its file, for the next run to resume from.
    node->file.Close();
    {
        std::lock_guard<std::mutex> guard(partEndLock_);
        --activeParts_;
    }
    partEnded_.notify_all();
}

int32_t CMTCurlDownloader::downloadExe(DownloadPartNode& node) {
    const std::string range = std::to_string(node.start) + "-" + std::to_string(node.end);
    node.attemptStart = node.start;
    node.answerChecked = false;
    CURL* curl = node.handle.get();
    if (!curl) return node.state = CURLE_FAILED_INIT;
    int options = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    options |= curl_easy_setopt(curl, CURLOPT_URL, node.url.c_str());
    options |= curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    options |= Pipeline::FollowRedirects(curl);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CMTCurlDownloader::WritePart);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, &node);
    options |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CMTCurlDownloader::ProgressCallback);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    options |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    options |= Pipeline::LimitWaits(curl, limits_);
    options |= Utils::RequireTrustedServer(curl, node.url);
    options |= Pipeline::AllowWebSchemesOnly(curl, node.url);
    options |= Pipeline::UseLargeReceiveBuffer(curl);
    options |= curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    if (options != 0) return node.state = options;

    const int32_t result = Utils::PerformThroughSystemProxy(curl, node.url, &node.proxyRefusal);
    if (result != CURLE_OK) {
        UTILS_LOG(L"CMTCurlDownloader::downloadExe", __LINE__, L"error:%d:%hs\r\n", result,
                  curl_easy_strerror(static_cast<CURLcode>(result)));
    } else {
        UTILS_LOG(L"CMTCurlDownloader::downloadExe", __LINE__, L"curl_easy_cleanup\r\n");
    }
    curl_easy_reset(curl);
    // The answer ran on past the range (it announced none, or a longer one) and was cut
    // at its end: the part is whole.
    const bool partFull = node.start > node.end;
    if ((result == CURLE_OK || (result == CURLE_WRITE_ERROR && partFull)) && !node.file.Close()) {
        return node.state = CURLE_WRITE_ERROR;
    }
    if (result == CURLE_WRITE_ERROR && partFull) return node.state = CURLE_OK;
    return node.state = result;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* context) {
    auto& node = *static_cast<DownloadPartNode*>(context);
    if (!node.file.IsOpen()) return 0;
    if (!node.answerChecked) {
        node.answerChecked = true;
        // A server that ignores the range sends the file from its first byte; only a
        // part that asked for that byte may store it.
        long status = 0;
        curl_easy_getinfo(node.handle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status != kPartialContent && node.attemptStart != 0) return 0;
    }
    const size_t wanted = Pipeline::AcceptedBytes(node.start, node.end, size * count);
    if (wanted == 0) return 0;
    if (!node.file.Write(data, wanted)) return 0;
    if (node.digest) node.digest->Written(node.start, data, wanted);
    node.start += static_cast<int64_t>(wanted);
    node.written += static_cast<int64_t>(wanted);
    return wanted;
}

int CMTCurlDownloader::ProbeAbortCallback(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CMTCurlDownloader*>(context)->worker_.Stopping() ? 1 : 0;
}

int CMTCurlDownloader::ProgressCallback(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<CMTCurlDownloader*>(context);
    if (self->worker_.Stopping()) return 1;
    const int64_t now = std::time(nullptr);
    if (now < self->lastProgressTime_ + 1) return 0;
    self->lastProgressTime_ = now;

    double percent = 0.0;
    int64_t received = 0;
    if (self->fileLength_ >= kMinimumFileBytes) {
        for (const auto& node : self->parts_) {
            const int64_t written = node->written;
            if (written > 0) {
                received += written;
                percent += static_cast<double>(written) * 100 / static_cast<double>(self->fileLength_);
            }
        }
    }
    if (percent > 100) return 0;
    // Every second that brought bytes: the window measures the speed from these reports,
    // and on a slow line a whole percent can take longer than it waits before saying
    // that the connection waits.
    if (percent > self->lastPercent_) {
        self->lastPercent_ = percent;
        self->Send(DL_CODE_PROGRESS, percent / 100, DownloadProgressText(received, self->fileLength_).c_str());
    }
    return 0;
}

void CMTCurlDownloader::waitForFinishThreadFun() {
    {
        // Still a poll every 200 ms at most, but the last part's end wakes it at once:
        // a fast download no longer waits about 100 ms for the next poll.
        std::unique_lock<std::mutex> guard(partEndLock_);
        while (activeParts_ > 0) partEnded_.wait_for(guard, std::chrono::milliseconds(kFinishPollMs));
    }
    if (worker_.Stopping()) return;
    // What each part has on disk now (bytes lost with a failed write not counted), for
    // the next run to resume from.
    for (size_t i = 0; i < parts_.size(); ++i) {
        const DownloadPartNode& node = *parts_[i];
        partDone_[i] = node.opened ? node.file.Offset() - node.first : node.written.load();
    }
    int32_t firstError = 0;
    for (const auto& node : parts_) {
        if (node->state != 0) {
            firstError = node->state;
            proxyRefusal_ = node->proxyRefusal;
            break;
        }
    }
    if (firstError == 0) FinishComplete(firstError);
    else FinishFailed(firstError);
}

void CMTCurlDownloader::FinishComplete(int32_t firstError) {
    lastPercent_ = 0.0;
    for (const auto& node : parts_) node->file.Close();
    if (Pipeline::FileSize(WorkPath()) != fileLength_) {
        // Every part says it is whole, yet the file is not: a failure, never a package.
        FinishFailed(CURLE_WRITE_ERROR);
        return;
    }
    if (expectedMd5_.size() == kMd5Digits) {
        const std::string actual = WorkFileMd5();
        if (actual.size() == kMd5Digits && actual != expectedMd5_) {
            // Gone before anyone hears of it; it never had the package's name.
            ForgetParts();
            Send(DL_CODE_MD5_NOTE, firstError, L"mtcurl文件md5校验失败");
            parts_.clear();
            if (retryUsed_) {
                UTILS_LOG(L"CMTCurlDownloader::waitForFinishThreadFun", __LINE__,
                          L"finish recv, md5 chaek failed and retry failed.\r\n");
                Send(DL_CODE_FAIL, firstError, kTag);
            } else {
                retryUsed_ = true;
                UTILS_LOG(L"CMTCurlDownloader::waitForFinishThreadFun", __LINE__,
                          L"finish recv, md5 chaek failed retry once.\r\n");
                Send(DL_CODE_RETRY, firstError, kTag);
            }
            return;
        }
    }
    if (!Pipeline::MoveOver(WorkPath(), localPath_)) {
        FinishFailed(CURLE_WRITE_ERROR);
        return;
    }
    ForgetParts();
    if (expectedMd5_.size() != kMd5Digits) Send(DL_CODE_MD5_NOTE, firstError, L"mtcurl获取url-md5失败");
    UTILS_LOG(L"CMTCurlDownloader::waitForFinishThreadFun", __LINE__, L"finish recv\r\n");
    parts_.clear();
    Send(DL_CODE_SUCCESS, 0.0, kTag);
}

void CMTCurlDownloader::FinishFailed(int32_t firstError) {
    parts_.clear();
    if (lastPercent_ == 0.0) ForgetParts();
    if (retryUsed_) {
        lastPercent_ = 0.0;
        Send(DL_CODE_FAIL, firstError, Pipeline::FailureText(kTag, proxyRefusal_).c_str());
    } else {
        retryUsed_ = true;
        Send(DL_CODE_RETRY, firstError, kTag);
    }
}
