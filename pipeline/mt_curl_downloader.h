#pragma once
// Multi-part download: a file of 20 MiB or more is fetched as two byte ranges at once,
// both written at their offsets into one working file (no copy to join them), hashed as
// they are written, checked against the MD5 in the final URL and only then given the
// package's name. Parts resume from what they left on disk within the object's life.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/download_limits.h"
#include "pipeline/curl_handles.h"
#include "pipeline/download_worker.h"
#include "pipeline/downloader.h"
#include "pipeline/in_order_md5.h"
#include "pipeline/part_file.h"
#include "pipeline/part_ranges.h"
#include "pipeline/status_callback.h"

class CMTCurlDownloader : public CDownloader {
public:
    CMTCurlDownloader(StatusCallback callback, const std::wstring& url, const std::wstring& localPath,
                      const DownloadLimits& limits = {});
    // Stops every part, waits for all threads of the object and removes the part files;
    // no code is sent after that.
    ~CMTCurlDownloader() override;

    void SetTarget(const std::wstring& url, const std::wstring& localPath) override;
    void Start() override;

private:
    struct DownloadPartNode {
        Pipeline::PartFile file;
        int64_t first = 0;  // the part's first byte
        int64_t start = 0;  // next byte this part still needs
        int64_t end = 0;    // its last byte, inclusive
        Pipeline::CurlHandle handle;
        std::string url;
        std::wstring path;  // the working file, written from `start` on
        int32_t state = -1;  // -1 pending, 0 complete, -2 file unopenable, else libcurl's result
        std::atomic<int64_t> written{0};
        int64_t attemptStart = 0;   // where the current attempt's range began
        bool answerChecked = false;  // the current attempt's status was looked at
        std::wstring proxyRefusal;   // what a refusing proxy answered the last attempt
        bool opened = false;         // its file was opened in this run
        Pipeline::InOrderMd5* digest = nullptr;  // fed with its bytes, when they are checked
    };

    void Start_Down();
    bool getRealDownloadUrl(const std::string& probeUrl);
    void downloadThreadFun(DownloadPartNode* node);
    int32_t downloadExe(DownloadPartNode& node);
    void waitForFinishThreadFun();
    void FinishComplete(int32_t firstError);
    void FinishFailed(int32_t firstError);

    static size_t WritePart(char* data, size_t size, size_t count, void* node);
    static int ProgressCallback(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int ProbeAbortCallback(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::wstring PartPath(int index) const;
    // The file every part writes into; part file 0's name.
    std::wstring WorkPath() const { return PartPath(0); }
    // Part file 1 is no longer written, but an older installer may have left one.
    void DeletePartFiles() const;
    // Deletes the part files and what was known of their bytes: the next run starts over.
    void ForgetParts();
    // Starts the digest of this run with the bytes earlier runs left, as far as they
    // reach without a gap; false when they could not be read.
    bool StartDigest();
    // The MD5 of the whole working file, from the bytes hashed while they were written
    // and the rest read back; empty when the file could not be read.
    std::string WorkFileMd5();
    void Send(int32_t code, double value, const wchar_t* text) const;
    void LaunchThread(std::thread thread);
    void JoinThreads();

    std::vector<std::unique_ptr<DownloadPartNode>> parts_;
    StatusCallback callback_;
    std::wstring localPath_;
    std::wstring url_;
    DownloadLimits limits_;
    std::string realUrl_;
    std::wstring proxyRefusal_;  // of the probe, then of the first failed part
    int64_t fileLength_ = -1;
    std::string expectedMd5_;
    // Bytes of each part on disk from earlier runs of this object (the working file's
    // size cannot tell, as its parts have holes between them).
    std::array<int64_t, Pipeline::kMaxParts> partDone_{};
    Pipeline::InOrderMd5 digest_;
    bool digestUsable_ = false;  // the digest of this run had every byte so far
    std::atomic<double> lastPercent_{0.0};
    std::atomic<int32_t> activeParts_{0};
    // Wakes the finishing thread as the last part ends, instead of at its next poll.
    std::mutex partEndLock_;
    std::condition_variable partEnded_;
    std::atomic<int64_t> lastProgressTime_{0};
    bool retryUsed_ = false;
    // Part and finishing threads; joined by the next run or the destructor, never left
    // running past the object.
    std::mutex threadsLock_;
    std::vector<std::thread> threads_;
    Pipeline::DownloadWorker worker_;
};
