/*
 * Classifies URLs by scheme prefix for narrow and wide text alike. Redirect checks build on the
 * two tests.
 */
#include "pipeline/web_url.h"

namespace Pipeline {
namespace {

template <typename Char>
bool StartsWithIgnoringCase(std::basic_string_view<Char> text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        Char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
        if (c != static_cast<Char>(prefix[i])) return false;
    }
    return true;
}

template <typename Char>
bool IsHttps(std::basic_string_view<Char> url) {
    return StartsWithIgnoringCase(url, "https://");
}

template <typename Char>
bool IsWeb(std::basic_string_view<Char> url) {
    return StartsWithIgnoringCase(url, "http://") || IsHttps(url);
}

}  // namespace

bool IsWebUrl(std::string_view url) { return IsWeb(url); }
bool IsWebUrl(std::wstring_view url) { return IsWeb(url); }
bool IsHttpsUrl(std::string_view url) { return IsHttps(url); }
bool IsHttpsUrl(std::wstring_view url) { return IsHttps(url); }

bool IsAllowedRedirect(std::wstring_view from, std::wstring_view to) {
    return IsWebUrl(to) && (!IsHttpsUrl(from) || IsHttpsUrl(to));
}

}  // namespace Pipeline
