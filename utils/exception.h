#pragma once
// The one exception the utilities throw: pipe and child-process creation failures. It
// names the call that failed and the system error code, so whoever catches it can log
// the cause; the owner turns it into a launch-failure status code.
#include <exception>
#include <string>

namespace Utils {

class Exception : public std::exception {
public:
    // call: the failing system call, or the utility's own check; errorCode: the system
    // error (GetLastError's value, or the code that names the refused condition).
    Exception(const char* call, unsigned long errorCode)
        : call_(call), errorCode_(errorCode),
          message_(std::string(call) + " failed, error " + std::to_string(errorCode)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const char* Call() const noexcept { return call_; }
    unsigned long ErrorCode() const noexcept { return errorCode_; }

private:
    const char* call_;
    unsigned long errorCode_;
    std::string message_;
};

}  // namespace Utils
