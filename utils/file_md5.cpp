#include "utils/file_md5.h"

#include <cstdio>

#include "utils/c_file.h"
#include "utils/md5.h"

namespace Utils {
namespace {

std::string DigestOf(CFile file) {
    if (!file) return {};
    // The reads stay small; a larger C runtime buffer turns them into fewer system
    // reads (its default 4 KiB costs a fifth of the speed on a large package).
    std::setvbuf(file.get(), nullptr, _IOFBF, 64 * 1024);
    Md5 md5;
    unsigned char block[1024];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof(block), file.get())) > 0) md5.Update(block, read);
    // A read error is not the end of the file: a digest of part of it would be wrong.
    if (std::ferror(file.get())) return {};
    return Md5::ToHex(md5.Finish());
}

}  // namespace

std::string FileMd5(const std::string& path) {
    if (path.empty()) return {};
    return DigestOf(OpenCFile(path, "rb"));
}

std::string FileMd5(const std::wstring& path) {
    if (path.empty()) return {};
    return DigestOf(CFile(_wfopen(path.c_str(), L"rb")));
}

}  // namespace Utils
