#pragma once
// The tracker's one error type. It carries where it was raised so a developer can tell
// a rejected event from a failed set-up; it never leaves the tracker's wrapper.
#include <stdexcept>
#include <string>

namespace quillmark::usage {

// Source texts the exception names, one per component that raises it.
inline constexpr char kTrackerSource[] = "..\\..\\..\\..\\source\\src\\UsageTrackerImpl";
inline constexpr char kContextSource[] = "..\\..\\..\\..\\source\\src\\QmContextProperties";
inline constexpr char kNativeSource[] = "..\\..\\..\\..\\source\\src\\NativeUserTracker";

class QmException : public std::runtime_error {
public:
    QmException(const std::string& message, std::string file, std::string function, int line)
        : std::runtime_error(message), file_(std::move(file)), function_(std::move(function)), line_(line) {}

    const std::string& file() const noexcept { return file_; }
    const std::string& function() const noexcept { return function_; }
    int line() const noexcept { return line_; }

private:
    std::string file_;
    std::string function_;
    int line_;
};

}  // namespace quillmark::usage
