/*
 * Queries Windows for the facts the tracker reports about the machine and passes the version
 * numbers to OsVersionTextFor and UserAgentFor for the wording. Is64BitOs runs once for the
 * version text and again in GetUserAgent, and each call asks the system anew.
 */
#include "analytics/tracker/machine_description.h"

#include <windows.h>

#include "analytics/tracker/os_version_text.h"
#include "utils/os_version.h"

namespace quillmark::usage {

namespace {

std::string LocaleName(LCTYPE type) {
    char name[16] = {};
    const int length = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, name, static_cast<int>(sizeof(name)));
    // GetLocaleInfoA counts the terminator, so a result above 1 means at least one character; a
    // failure returns 0 and gives an empty name.
    return length > 1 ? std::string(name) : std::string();
}

}  // namespace

bool Is64BitOs() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    // IsWow64Process is looked up at run time instead of linked; without it the answer comes from
    // GetNativeSystemInfo alone.
    const auto isWow64Process =
        kernel32 ? reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(::GetProcAddress(kernel32, "IsWow64Process")))
                 : nullptr;
    BOOL wow64 = FALSE;
    // A 64-bit process is not under WOW64, so this answer alone would call a 64-bit
    // system 32-bit; the native architecture settles it.
    if (isWow64Process && isWow64Process(::GetCurrentProcess(), &wow64) && wow64) return true;
    SYSTEM_INFO info = {};
    ::GetNativeSystemInfo(&info);
    // Only x64 and Itanium count as 64-bit here.
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

std::string GetOsVersionText() {
    const Utils::NtVersionNumbers version = Utils::GetNtVersionNumbers();
    return OsVersionTextFor({version.major, version.minor, version.build, Is64BitOs(), version.serverR2});
}

std::string GetUserAgent() { return UserAgentFor(GetOsVersionText(), Is64BitOs()); }

LocaleTexts UserLocaleTexts() {
    const std::string language = LocaleName(LOCALE_SISO639LANGNAME);
    const std::string country = LocaleName(LOCALE_SISO3166CTRYNAME);
    if (language.empty() || country.empty()) return {};
    return {language + "_" + country, language, country};
}

}  // namespace quillmark::usage
