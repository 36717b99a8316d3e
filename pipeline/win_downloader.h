#pragma once
// Hands the whole download to the system's URL download service (URLDownloadToFileW);
// progress, the final URL after redirects and the server's answer come back through a
// bind-status callback object. The service stores whatever the server answers, so the
// downloader itself refuses an error answer, a URL or redirect that leaves http and
// https (or https for http), and checks the MD5 the final URL carries.
#include <windows.h>
#include <urlmon.h>

#include <atomic>
#include <mutex>
#include <string>

#include "app/settings/download_limits.h"
#include "pipeline/download_worker.h"
#include "pipeline/downloader.h"
#include "pipeline/status_callback.h"

class CWinDownloader : public CDownloader {
public:
    CWinDownloader(StatusCallback callback, const std::wstring& url, const std::wstring& localPath,
                   const DownloadLimits& limits = {});
    // Cancels a running transfer at its next progress call and waits for the worker.
    ~CWinDownloader() override;

    void SetTarget(const std::wstring& url, const std::wstring& localPath) override;
    void Start() override;

    // The URL as it is handed to the download service: UTF-8 bytes in form encoding.
    static std::wstring RequestUrl(const std::wstring& url);

private:
    // Owned by the downloader: no reference counting. Besides the bind-status callback
    // it offers only IHttpNegotiate, through which the server's status arrives.
    class CBindCallback : public IBindStatusCallbackEx, public IHttpNegotiate {
    public:
        CBindCallback() = default;
        virtual ~CBindCallback();

        void SetCallback(StatusCallback callback) { callback_ = std::move(callback); }
        void Abort() noexcept { aborted_ = true; }
        // Before a transfer: where it starts, and no answer yet.
        void BeginTransfer(const std::wstring& url);
        // After it: the URL redirects led to, and the last HTTP status (0 when none came).
        std::wstring FinalUrl() const;
        // Whether it was led somewhere it may not go (see IsAllowedRedirect).
        bool LeftTheWeb() const;
        DWORD HttpStatus() const noexcept { return httpStatus_; }

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
        ULONG STDMETHODCALLTYPE Release() override { return 0; }
        HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* binding) override;
        HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                             LPCWSTR statusText) override;
        HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO* info) override;
        HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetBindInfoEx(DWORD*, BINDINFO*, DWORD*, DWORD*) override { return E_NOTIMPL; }

        HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) override;
        HRESULT STDMETHODCALLTYPE OnResponse(DWORD responseCode, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) override;

    private:
        // Asks the binding where the request finally went; some systems never report
        // the redirects themselves.
        void ReadFinalUrlFromBinding();
        // Records where the transfer now stands; false when it may not go there.
        bool MoveTo(const std::wstring& url);

        StatusCallback callback_;
        std::atomic<bool> aborted_{false};
        IBinding* binding_ = nullptr;
        mutable std::mutex urlLock_;
        std::wstring startUrl_;
        std::wstring finalUrl_;
        std::atomic<bool> leftTheWeb_{false};
        std::atomic<DWORD> httpStatus_{0};
    };

    void MonikerRun();
    // One download of the package; S_OK only for a whole answer that is no error page.
    HRESULT DownloadOnce(const std::wstring& requestUrl);
    // False when the run ended with a code (a retry or a failure), true to go on to 1003.
    bool CheckMd5();
    void Send(int32_t code, double value, const wchar_t* text) const;

    CBindCallback bindCallback_;
    StatusCallback callback_;
    std::wstring localPath_;
    std::wstring url_;
    DWORD retryPauseMs_;
    bool md5RetryUsed_ = false;
    Pipeline::DownloadWorker worker_;
};
