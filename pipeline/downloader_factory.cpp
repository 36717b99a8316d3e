/*
 * Picks the downloader for the configured download type and returns it owned through the
 * CDownloader base, passing on the callback, URL, package path and limits.
 */
#include "pipeline/curl_downloader.h"
#include "pipeline/download_installer.h"
#include "pipeline/mt_curl_downloader.h"
#include "pipeline/win_downloader.h"

std::unique_ptr<CDownloader> CreateDownloader(int32_t downloadType, StatusCallback callback,
                                              const std::wstring& url, const std::wstring& packagePath,
                                              const DownloadLimits& limits) {
    switch (downloadType) {
    case 2:
        return std::make_unique<CWinDownloader>(std::move(callback), url, packagePath, limits);
    case 3:
        return std::make_unique<CMTCurlDownloader>(std::move(callback), url, packagePath, limits);
    // Any other type, including unknown values, falls back to CCurlDownloader.
    default:
        return std::make_unique<CCurlDownloader>(std::move(callback), url, packagePath, limits);
    }
}
