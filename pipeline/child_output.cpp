/*
 * Reads a child's standard output pipe until the child exits, cuts it into whole lines with a
 * LineAssembler, and hands each line to a callback. It also decodes byte strings with a checked
 * code page. ReadUntilExit polls the pipe rather than blocking on it, and it checks for the
 * child's exit only when the pipe is empty.
 */
#include "pipeline/child_output.h"

#include <windows.h>

#include <algorithm>

#include "pipeline/line_assembler.h"
#include "utils/code_page.h"

namespace ChildOutput {
namespace {

constexpr DWORD kReadSize = 1024;
constexpr DWORD kExitPollMs = 50;

// A complete block is cut after each '\n', which stays with its line; a tail without one is handed
// over as it is.
void HandOverLines(const std::string& lines, const std::function<void(const std::string&)>& onLine) {
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = lines.find('\n', start);
        const size_t next = end == std::string::npos ? lines.size() : end + 1;
        onLine(lines.substr(start, next - start));
        start = next;
    }
}

}  // namespace

void ReadUntilExit(const Utils::ChildProcess& child, const std::function<void(const std::string&)>& onLine) {
    const HANDLE pipe = child.OutputReadEnd();
    LineAssembler lines;
    bool exited = false;
    for (;;) {
        DWORD available = 0;
        // Fails once every writer has closed the pipe and it is empty.
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available > 0) {
            char buffer[kReadSize];
            DWORD read = 0;
            // At most the waiting bytes and the buffer size are read, so ReadFile never blocks:
            // 3000 waiting bytes arrive as 1024, 1024 and 952 over three passes.
            if (!::ReadFile(pipe, buffer, std::min(available, kReadSize), &read, nullptr) || read == 0) break;
            const std::string complete = lines.Add(std::string_view(buffer, read));
            HandOverLines(complete, onLine);
            continue;
        }
        // Seen exited on the pass before and nothing came since: what it wrote is read.
        if (exited) break;
        // The 50 ms wait also serves as the pause between empty polls.
        exited = ::WaitForSingleObject(child.Process(), kExitPollMs) == WAIT_OBJECT_0;
    }
    // An unfinished last line still held by the assembler goes out here, also when the pipe broke.
    HandOverLines(lines.Finish(), onLine);
}

std::wstring Decode(const std::string& bytes, int32_t codePage) {
    // Code page 0 stays ANSI, and a page the system rejects becomes 0.
    const unsigned usable =
        codePage == 0 || ::IsValidCodePage(static_cast<UINT>(codePage)) ? static_cast<unsigned>(codePage) : 0u;
    return Utils::MultiByteToWide(bytes, usable);
}

}  // namespace ChildOutput
