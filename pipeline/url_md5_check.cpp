/*
 * Compares a downloaded file with the MD5 carried in its final URL. The function reports the
 * outcome through the downloader's own texts and spends one shared retry flag.
 */
#include "pipeline/url_md5_check.h"

#include "pipeline/package_files.h"
#include "utils/file_md5.h"
#include "utils/url_text.h"

namespace Pipeline {
namespace {
constexpr size_t kMd5Digits = 32;
}  // namespace

bool CheckFileAgainstUrlMd5(const std::string& finalUrl, const std::wstring& file, const Md5CheckTexts& texts,
                            MismatchedFile mismatched, bool& retryUsed, const StatusCallback& send,
                            const std::string& hashedWhileWritten) {
    const std::string expected = Utils::GetUrlMd5(finalUrl);
    // A URL digest of any length other than 32, including none, counts as absent, and the run is
    // allowed to go on.
    if (expected.size() != kMd5Digits) {
        send(DL_CODE_MD5_NOTE, 0.0, texts.noDigest);
        return true;
    }
    // A digest built during writing replaces the file read; only an empty one causes rereading.
    const std::string actual = hashedWhileWritten.empty() ? Utils::FileMd5(file) : hashedWhileWritten;
    if (actual == expected) return true;
    if (mismatched == MismatchedFile::Remove) RemoveFile(file);
    send(DL_CODE_MD5_NOTE, 0.0, texts.mismatch);
    // retryUsed belongs to the caller, so the 1005 is sent once per downloader, not once per call.
    if (!retryUsed) {
        retryUsed = true;
        send(DL_CODE_RETRY, 0.0, texts.tag);
    } else {
        send(DL_CODE_FAIL, 0.0, texts.tag);
    }
    return false;
}

}  // namespace Pipeline
