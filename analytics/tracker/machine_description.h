#pragma once
// What the analytics client says about the machine it runs on.
#include <string>

namespace quillmark::usage {

inline constexpr char kOsName[] = "Windows";

std::string GetOsVersionText();
bool Is64BitOs();
std::string GetUserAgent();

// The user's default locale as ISO names; all empty when either query fails.
struct LocaleTexts {
    std::string locale;    // "zh_CN"
    std::string language;  // "zh"
    std::string country;   // "CN"
};
LocaleTexts UserLocaleTexts();

}  // namespace quillmark::usage
