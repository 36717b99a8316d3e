#pragma once
// Every request verifies the server's certificate and host name against the system's
// trusted roots: the package is run with administrator rights, and usage records carry
// device ids.
#include <curl/curl.h>

#include <string>

namespace Utils {

// Sets the verification options on a request to url; the results OR-ed.
int RequireTrustedServer(CURL* handle, const std::string& url);

}  // namespace Utils
