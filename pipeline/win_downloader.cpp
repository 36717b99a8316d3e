/*
 * Downloads a package with the system URL moniker service on a worker thread, making up to three
 * attempts. A bind-status callback object watches every redirect and the binding's current URL,
 * and aborts when the transfer leaves http(s) or falls from https to http. MonikerRun refuses
 * non-web URLs up front, then loops over DownloadOnce, which resets the callback's URL state,
 * downloads, and deletes the file on any failure, HTTP error status or departure from the web. A
 * stored file is then checked against the MD5 in its final URL before success is reported. Start
 * must run before the worker so the callback is wired, and Send drops reports once the worker is
 * stopping.
 */
#include "pipeline/win_downloader.h"

#include <wininet.h>

#include "pipeline/package_files.h"
#include "pipeline/status_callback.h"
#include "pipeline/url_md5_check.h"
#include "pipeline/web_url.h"
#include "utils/code_page.h"
#include "utils/com_apartment.h"

namespace {
constexpr wchar_t kTag[] = L"URLDownloadToFile";
constexpr int kAttempts = 3;
constexpr UINT kUtf8CodePage = 65001;
constexpr DWORD kFirstErrorStatus = 400;
}  // namespace

CWinDownloader::CBindCallback::~CBindCallback() {
    // Setting aborted_ makes any later notification return E_ABORT, and clearing callback_ stops
    // progress reports from reaching the owner.
    aborted_ = true;
    callback_ = nullptr;
}

HRESULT CWinDownloader::CBindCallback::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IHttpNegotiate) return E_NOTIMPL;
    *object = static_cast<IHttpNegotiate*>(this);
    return S_OK;
}

HRESULT CWinDownloader::CBindCallback::OnStartBinding(DWORD, IBinding* binding) {
    binding_ = binding;
    return E_NOTIMPL;
}

void CWinDownloader::CBindCallback::BeginTransfer(const std::wstring& url) {
    // Start and final URL both become the request, so the first redirect is judged against it, and
    // the status and flag are cleared so one attempt's outcome does not carry into the next.
    const std::lock_guard lock(urlLock_);
    startUrl_ = url;
    finalUrl_ = url;
    httpStatus_ = 0;
    leftTheWeb_ = false;
}

std::wstring CWinDownloader::CBindCallback::FinalUrl() const {
    const std::lock_guard lock(urlLock_);
    return finalUrl_;
}

bool CWinDownloader::CBindCallback::LeftTheWeb() const { return leftTheWeb_; }

bool CWinDownloader::CBindCallback::MoveTo(const std::wstring& url) {
    const std::lock_guard lock(urlLock_);
    // Judged against where the transfer started as well: a hop through http must not
    // launder a download that began over https.
    if (!Pipeline::IsAllowedRedirect(finalUrl_, url) || !Pipeline::IsAllowedRedirect(startUrl_, url)) {
        leftTheWeb_ = true;
    }
    finalUrl_ = url;
    return !leftTheWeb_;
}

void CWinDownloader::CBindCallback::ReadFinalUrlFromBinding() {
    if (!binding_) return;
    IWinInetInfo* info = nullptr;
    if (FAILED(binding_->QueryInterface(IID_IWinInetInfo, reinterpret_cast<void**>(&info))) || !info) return;
    // Room for any URL a server may redirect to; the text may come back narrow or wide.
    alignas(wchar_t) char buffer[8192] = {};
    // One wchar_t is kept out of the reported size so the zeroed buffer always ends in a
    // terminator, whether the text comes back narrow or wide.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (SUCCEEDED(info->QueryOption(INTERNET_OPTION_URL, buffer, &size)) && size > 0) {
        // An ASCII URL stored as UTF-16 has a zero second byte ('h', 0, 't', 0 ...), which narrow
        // text does not.
        const bool wide = size >= 2 && buffer[1] == '\0';
        const std::wstring url = wide ? std::wstring(reinterpret_cast<const wchar_t*>(buffer))
                                      : Utils::MultiByteToWide(std::string(buffer), Utils::kAnsiCodePage);
        if (!url.empty()) MoveTo(url);
    }
    info->Release();
}

HRESULT CWinDownloader::CBindCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                                  LPCWSTR statusText) {
    // After an abort or a refused move every notification returns E_ABORT, so the binding is
    // cancelled at the next callback.
    if (aborted_ || leftTheWeb_) return E_ABORT;
    if (statusCode == BINDSTATUS_REDIRECTING && statusText && !MoveTo(statusText)) return E_ABORT;
    // At the start and end of the data the binding's own URL is judged as well, not only the URLs
    // that redirect notices carried.
    if (statusCode == BINDSTATUS_BEGINDOWNLOADDATA || statusCode == BINDSTATUS_ENDDOWNLOADDATA) {
        ReadFinalUrlFromBinding();
        if (leftTheWeb_) return E_ABORT;
    }
    // A zero maximum means the size is unknown and nothing is reported; e.g. 512 of 2048 gives
    // 0.25 and "512/2048".
    if (progressMax != 0 && callback_) {
        callback_(DL_CODE_PROGRESS, static_cast<double>(progress) / static_cast<double>(progressMax),
                  DownloadProgressText(progress, progressMax).c_str());
    }
    return S_OK;
}

HRESULT CWinDownloader::CBindCallback::GetBindInfo(DWORD*, BINDINFO* info) {
    if (info) info->dwCodePage = kUtf8CodePage;
    return E_NOTIMPL;
}

HRESULT CWinDownloader::CBindCallback::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) {
    if (additionalHeaders) *additionalHeaders = nullptr;
    return S_OK;
}

HRESULT CWinDownloader::CBindCallback::OnResponse(DWORD responseCode, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) {
    if (additionalHeaders) *additionalHeaders = nullptr;
    // Kept so DownloadOnce can reject a stored error page; e.g. 404 is at or above
    // kFirstErrorStatus.
    httpStatus_ = responseCode;
    ReadFinalUrlFromBinding();
    return S_OK;
}

CWinDownloader::CWinDownloader(StatusCallback callback, const std::wstring& url, const std::wstring& localPath,
                               const DownloadLimits& limits)
    : callback_(std::move(callback)),
      localPath_(localPath),
      url_(url),
      retryPauseMs_(static_cast<DWORD>(limits.systemRetryPauseMs)),
      worker_([this] { MonikerRun(); }) {}

CWinDownloader::~CWinDownloader() {
    bindCallback_.Abort();
    worker_.Stop();
}

void CWinDownloader::SetTarget(const std::wstring& url, const std::wstring& localPath) {
    url_ = url;
    localPath_ = localPath;
}

void CWinDownloader::Start() {
    // Reports are routed through Send so that none reach the owner once the worker is stopping.
    bindCallback_.SetCallback([this](int32_t code, double value, const wchar_t* text) { Send(code, value, text); });
    worker_.Start();
}

std::wstring CWinDownloader::RequestUrl(const std::wstring& url) { return Utils::UrlEncode(url); }

void CWinDownloader::Send(int32_t code, double value, const wchar_t* text) const {
    if (!worker_.Stopping() && callback_) callback_(code, value, text);
}

HRESULT CWinDownloader::DownloadOnce(const std::wstring& requestUrl) {
    bindCallback_.BeginTransfer(requestUrl);
    HRESULT result = ::URLDownloadToFileW(nullptr, requestUrl.c_str(), localPath_.c_str(), 0, &bindCallback_);
    // Some systems' download service stores an error page as if it were the file.
    if (result == S_OK && bindCallback_.HttpStatus() >= kFirstErrorStatus) result = INET_E_DOWNLOAD_FAILURE;
    // Whatever a transfer led off the web stored is not the package.
    if (bindCallback_.LeftTheWeb()) result = INET_E_UNKNOWN_PROTOCOL;
    // Every failed attempt removes what was stored, including an error page or an off-web result,
    // so the next attempt starts without it.
    if (result != S_OK) Pipeline::RemoveFile(localPath_);
    return result;
}

bool CWinDownloader::CheckMd5() {
    // The final URL, after redirects, is converted to UTF-8 for the digest lookup.
    const std::string finalUrl = Utils::WideToMultiByte(bindCallback_.FinalUrl(), Utils::kUtf8CodePage);
    // A mismatched file goes: it may be what a server that hung up half-way left.
    return Pipeline::CheckFileAgainstUrlMd5(
        finalUrl, localPath_, {L"URLDownloadToFile获取url-md5失败", L"URLDownloadToFile文件md5校验失败", kTag},
        Pipeline::MismatchedFile::Remove, md5RetryUsed_,
        [this](int32_t code, double value, const wchar_t* text) { Send(code, value, text); });
}

void CWinDownloader::MonikerRun() {
    const Utils::ComApartment apartment;
    Send(DL_CODE_START, 1.0, L"");
    if (localPath_.empty()) Send(DL_CODE_FAIL, 1.0, L"");
    const std::wstring requestUrl = RequestUrl(url_);
    // Refused before any binding: the download service would follow any scheme it knows.
    HRESULT result = Pipeline::IsWebUrl(url_) ? E_FAIL : INET_E_UNKNOWN_PROTOCOL;
    for (int attempt = 0; attempt < kAttempts && result != INET_E_UNKNOWN_PROTOCOL; ++attempt) {
        result = DownloadOnce(requestUrl);
        if (result == S_OK) {
            // On an MD5 mismatch CheckMd5 has already sent its own 1005 or 1004, and result stays
            // S_OK, so no further failure code goes out.
            if (CheckMd5()) Send(DL_CODE_SUCCESS, 0.0, kTag);
            break;
        }
        // A false Sleep means the worker is stopping, and no further attempt is made.
        if (!worker_.Sleep(retryPauseMs_)) break;
    }
    // The failing HRESULT is passed as the value, e.g. INET_E_UNKNOWN_PROTOCOL for a refused
    // scheme.
    if (result != S_OK) Send(DL_CODE_FAIL, static_cast<int32_t>(result), kTag);
}
