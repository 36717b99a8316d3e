#pragma once
// Every HTTP request the installer makes goes the way the user's browser goes: through
// the proxy Windows would use for its URL (manual setting, WPAD or PAC script), worked
// out once per host and run, authenticating to that proxy with the user's own Windows
// logon (Negotiate, NTLM) and with Basic only where the user wrote credentials into the
// setting. TLS through a proxy is a CONNECT tunnel: the server's certificate is checked
// exactly as on a direct connection.
#include <curl/curl.h>

#include <cstddef>
#include <mutex>
#include <string>

#include "utils/proxy_choice.h"

namespace Utils {

// Besides the debug log, who hears each proxy decision (the console runner prints them).
// Called on the thread that made the decision.
using ProxyDecisionListener = void (*)(const std::wstring& line);
void SetProxyDecisionListener(ProxyDecisionListener listener);

// Performs the request set up on handle, whose URL is url, through the route of url's
// host. A proxy that cannot be reached is passed over for the next entry of the route,
// and in the end for a direct connection, within this one call; the host's later
// requests start where this one ended. refusal, when given, receives a text naming the
// proxy and its status when the proxy refused the request (407 after every
// authentication the route allows, or an error answer to CONNECT), else "".
CURLcode PerformThroughSystemProxy(CURL* handle, const std::string& url, std::wstring* refusal = nullptr);

// One host's route for the run, shared by all its requests, and how far along it they
// have moved.
struct HostProxyRoute {
    std::string origin;  // "scheme://host:port", for the log lines
    ProxyRoute route;    // never empty: it ends with a direct connection
    std::mutex lock;
    size_t live = 0;  // the first candidate not found unreachable
};

// The same along a route given here instead of the one the settings give.
CURLcode PerformAlongRoute(CURL* handle, HostProxyRoute& host, std::wstring* refusal = nullptr);

}  // namespace Utils
