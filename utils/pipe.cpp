/*
 * Creates an anonymous pipe whose two ends child processes can inherit; a failed CreatePipe throws
 * with its error code before either holder takes a handle.
 */
#include "utils/pipe.h"

#include "utils/exception.h"

namespace Utils {

Pipe::Pipe() {
    SECURITY_ATTRIBUTES inheritable = {};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) throw Exception("CreatePipe", ::GetLastError());
    readEnd_.Reset(readEnd);
    writeEnd_.Reset(writeEnd);
}

void Pipe::Close() noexcept {
    writeEnd_.Reset();
    readEnd_.Reset();
}

}  // namespace Utils
