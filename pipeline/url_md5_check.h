#pragma once
// The integrity check the downloaders share: the finished file against the MD5 its
// final URL carries as the second-to-last path element.
#include <string>

#include "pipeline/status_callback.h"

namespace Pipeline {

struct Md5CheckTexts {
    const wchar_t* noDigest;  // the 1006 note when the URL carries no digest
    const wchar_t* mismatch;  // the 1006 note when the file does not match
    const wchar_t* tag;       // the downloader's tag on 1005 and 1004
};

enum class MismatchedFile { Keep, Remove };

// True when the run may go on to 1003: the file matches, or there is no digest to
// check (noted with 1006). `hashedWhileWritten` is the file's MD5 when the downloader
// built it as the bytes arrived; when empty the file is read. On a mismatch: the file removed when asked (before any
// code, so whoever gets them finds it gone), 1006, then 1005 the first time in the
// downloader's life (retryUsed is set) and 1004 after that; false.
bool CheckFileAgainstUrlMd5(const std::string& finalUrl, const std::wstring& file, const Md5CheckTexts& texts,
                            MismatchedFile mismatched, bool& retryUsed, const StatusCallback& send,
                            const std::string& hashedWhileWritten = {});

}  // namespace Pipeline
