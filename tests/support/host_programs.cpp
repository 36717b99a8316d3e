/*
 * Helpers for reaching Unix programs from a test that runs under Wine. Unix paths are mapped onto
 * drive Z:, and programs are started either through StartProcess or run to their end through the
 * __wine_unix_spawnvp export of ntdll. The programs are then talked to over HTTP with libcurl.
 * FreeLocalPort picks loopback ports for such peers, and WaitUntilAnswering polls a URL through
 * HttpRequest until the peer serves 200.
 */
#include "tests/support/host_programs.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/test_processes.h"

namespace TestSupport {

namespace {

// libcurl write callback: it appends each chunk of size*count bytes to the std::string given as
// CURLOPT_WRITEDATA. It returns that same count, because any other number makes libcurl abort the
// transfer.
size_t AppendReply(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

std::wstring WinePathOf(const std::string& unixPath) {
    std::wstring path = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

unsigned short FreeLocalPort() {
    WSADATA data;
    // Winsock must be started before any socket call; WSACleanup below balances it whether or not
    // the probe worked.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Binding port 0 on loopback lets the system choose an unused port, and getsockname then reads
    // which one it chose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    unsigned short port = 0;
    // Short-circuiting binds only a created socket and queries only a bound one, so any failure
    // leaves port at 0 and leads to the throw.
    if (probe != INVALID_SOCKET && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // The probe is closed so the peer can bind the port; nothing holds it after this.
    if (probe != INVALID_SOCKET) ::closesocket(probe);
    ::WSACleanup();
    if (port == 0) throw std::runtime_error("no free local port");
    return port;
}

void StartHostProgram(const std::string& program, const std::wstring& arguments) {
    // The program path is quoted so spaces survive, while arguments are appended as given and must
    // carry their own quoting.
    if (!StartProcess(Quoted(WinePathOf(program)) + L" " + arguments)) {
        throw std::runtime_error("cannot start " + program);
    }
}

int RunHostProgram(const std::vector<std::string>& argv) {
    using Spawn = LONG(__cdecl*)(char* const argv[], int wait);
    // The export is looked up at run time; where ntdll lacks it, spawn is null and the result is
    // -1.
    const auto spawn = reinterpret_cast<Spawn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (spawn == nullptr || argv.empty()) return -1;
    // The export takes mutable char pointers, so they point into copies; copies is not resized
    // afterwards, so the pointers stay valid, and the list ends with a null.
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    for (std::string& argument : copies) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return static_cast<int>(spawn(pointers.data(), 1));
}

// status stays -1 unless the transfer completes; body may still hold data received before a
// failure.
HttpReply HttpRequest(const std::string& url, const std::string* postBody, long limitSeconds) {
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) return reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limitSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (postBody) {
        // POSTFIELDS turns the request into a POST even for an empty body; the data is read during
        // perform, which returns before postBody can go away.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    // A completed transfer counts as CURLE_OK whatever the HTTP code, so a 404 reply yields status
    // 404.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    return reply;
}

bool WaitUntilAnswering(const std::string& url, unsigned timeoutMs) {
    // waited counts only the 100 ms pauses, so 30000 allows up to 300 attempts; time spent inside
    // each request, up to 5 s, comes on top.
    for (unsigned waited = 0; waited < timeoutMs; waited += 100) {
        if (HttpRequest(url, nullptr, 5).status == 200) return true;
        ::Sleep(100);
    }
    return false;
}

}  // namespace TestSupport
