#pragma once
#include <string>

// The pipeline holds its downloader through this base and deletes it through it too.
class CDownloader {
public:
    CDownloader() = default;
    CDownloader(const CDownloader&) = delete;
    CDownloader& operator=(const CDownloader&) = delete;
    virtual ~CDownloader() = default;

    // What the next runs fetch and where to. A new target drops whatever the downloader
    // learnt and kept about the old one (final URL, size, part files). Never while a
    // run is in progress.
    virtual void SetTarget(const std::wstring& url, const std::wstring& localPath) = 0;

    // Begins one download run on a worker thread and returns at once.
    virtual void Start() = 0;
};
