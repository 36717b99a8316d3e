#pragma once
// Collects what the SDK writes to standard error while the object lives: the process's
// standard error descriptor points at a temporary file meanwhile, so whatever means the
// SDK writes with, the bytes that would reach a console are the ones read back.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace AnalyticsTests {

class StandardErrorCapture {
public:
    StandardErrorCapture() {
        wchar_t folder[MAX_PATH] = {};
        wchar_t path[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, folder);
        ::GetTempFileNameW(folder, L"err", 0, path);
        path_ = path;
        std::fflush(stderr);
        const int capture = _wopen(path_.c_str(), _O_WRONLY | _O_BINARY | _O_TRUNC);
        saved_ = _dup(_fileno(stderr));
        _dup2(capture, _fileno(stderr));
        _close(capture);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    ~StandardErrorCapture() {
        std::fflush(stderr);
        _dup2(saved_, _fileno(stderr));
        _close(saved_);
        ::DeleteFileW(path_.c_str());
    }

    std::string Text() const {
        std::fflush(stderr);
        std::string text;
        if (std::FILE* file = _wfopen(path_.c_str(), L"rb")) {
            char chunk[4096];
            size_t read = 0;
            while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, read);
            std::fclose(file);
        }
        return text;
    }

private:
    std::wstring path_;
    int saved_ = -1;
};

}  // namespace AnalyticsTests
