#pragma once
// Texts put into a test peer's URL, a query value or a path segment alike.
#include <string>

namespace TestSupport {

// Every byte but letters, digits and "-._~" as %XX.
std::string PercentEncoded(const std::string& text);

}  // namespace TestSupport
