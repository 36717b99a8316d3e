#pragma once
// Test peers that are Unix programs (python3 servers, nginx), started from a Wine test
// through drive Z:. Wine gives no usable handle for such a child, so the peers are
// controlled and stopped over HTTP, and stop by themselves when left alone.
#include <string>
#include <vector>

namespace TestSupport {

// The Wine path (drive Z:) of a Unix path.
std::wstring WinePathOf(const std::string& unixPath);

// A TCP port on 127.0.0.1 that nothing listens on right now.
unsigned short FreeLocalPort();

// Starts a Unix program; throws when it cannot be started.
void StartHostProgram(const std::string& program, const std::wstring& arguments);

// Runs a Unix program to its end through Wine's own launcher for host programs (the one
// its browser launcher uses): argv[0] is looked up in PATH. Its exit status (0: it
// succeeded), or -1 when it could not be run.
int RunHostProgram(const std::vector<std::string>& argv);

struct HttpReply {
    long status = -1;
    std::string body;
};
// A plain GET (or a POST of postBody); status -1 when it failed or took longer than
// limitSeconds. The limit is generous: publishing a 21 MiB package to a test service on
// a loaded machine can take well over ten seconds.
HttpReply HttpRequest(const std::string& url, const std::string* postBody = nullptr, long limitSeconds = 120);

// Polls url until it answers 200, up to timeoutMs.
bool WaitUntilAnswering(const std::string& url, unsigned timeoutMs);

}  // namespace TestSupport
