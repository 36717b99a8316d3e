// Which addresses the package may come from, and which redirects a download may follow.
#include "pipeline/web_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every row is checked through both the wide and the narrow overloads. A scheme matches in any
// case but needs "://", so a single slash fails. Nothing is trimmed, and the empty string is
// neither kind. In this table https is true only where web is.
TEST(WebUrl, OnlyHttpAndHttpsAreWebAddresses) {
    const struct {
        const wchar_t* url;
        bool web;
        bool https;
    } rows[] = {
        {L"http://127.0.0.1/software/467", true, false},
        {L"https://example.com/software/467", true, true},
        {L"HTTPS://EXAMPLE.COM/", true, true},  // schemes ignore case
        {L"Http://example.com/", true, false},
        {L"file:///C:/Users/Public/setup.exe", false, false},
        {L"FILE://server/share/setup.exe", false, false},
        {L"ftp://127.0.0.1/setup.exe", false, false},
        {L"\\\\server\\share\\setup.exe", false, false},
        {L"C:\\setup.exe", false, false},
        {L"http:/127.0.0.1/one-slash", false, false},
        {L"httpx://127.0.0.1/", false, false},
        {L" http://127.0.0.1/", false, false},  // no trimming: the URL is used as written
        {L"", false, false},
    };
    for (const auto& row : rows) {
        const std::wstring wide = row.url;
        // Truncating each wchar_t to char is lossless here only because every URL in the table is
        // ASCII.
        const std::string narrow(wide.begin(), wide.end());
        EXPECT_EQ(Pipeline::IsWebUrl(wide), row.web) << narrow;
        EXPECT_EQ(Pipeline::IsWebUrl(narrow), row.web) << narrow;
        EXPECT_EQ(Pipeline::IsHttpsUrl(wide), row.https) << narrow;
        EXPECT_EQ(Pipeline::IsHttpsUrl(narrow), row.https) << narrow;
    }
}

// Read from the table: http may go to http or https, and https may go on only to https. A target
// that is not a web address is refused, whatever the origin.
TEST(WebUrl, RedirectsStayOnTheWebAndNeverLeaveTls) {
    const struct {
        const wchar_t* from;
        const wchar_t* to;
        bool allowed;
    } rows[] = {
        {L"http://a/x", L"http://b/y", true},
        {L"http://a/x", L"https://b/y", true},
        {L"https://a/x", L"https://b/y", true},
        {L"https://a/x", L"http://b/y", false},
        {L"http://a/x", L"file:///C:/y", false},
        {L"https://a/x", L"ftp://b/y", false},
    };
    for (const auto& row : rows) {
        const std::wstring from = row.from;
        const std::wstring to = row.to;
        EXPECT_EQ(Pipeline::IsAllowedRedirect(from, to), row.allowed)
            << std::string(from.begin(), from.end()) << " -> " << std::string(to.begin(), to.end());
    }
}

}  // namespace
