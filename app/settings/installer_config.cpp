/*
 * Produces the installer's configuration in three layers. It starts from the defaults of
 * InstallerConfig. It then reads keys from the "Install" section of a configuration file beside
 * the running executable, when that file exists. Last, the build's product name and version are
 * forced in. ApplyCommandLine lays command-line switches over that result; only switches present
 * change anything. The global g_InstallerConfig is built during static initialisation from the
 * running module's path. Download limits are read key by key, and a bad or missing value keeps the
 * default.
 */
#include "app/settings/installer_config.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/settings/config_values.h"
#include "utils/os_version.h"

namespace Settings {
namespace {

constexpr wchar_t kSection[] = L"Install";

// Private-profile strings land in a MAX_PATH buffer: at most 259 characters survive.
std::wstring ReadString(const std::wstring& file, const wchar_t* key, const wchar_t* fallback) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length =
        ::GetPrivateProfileStringW(kSection, key, fallback, buffer, MAX_PATH, file.c_str());
    // The length GetPrivateProfileStringW returns excludes the terminator, so the string holds
    // exactly the copied characters.
    return std::wstring(buffer, length);
}

// A positive whole number of the key, or the fallback (a missing, zero, negative or
// garbled value keeps today's limit rather than, say, never waiting at all).
int32_t ReadLimit(const std::wstring& file, const wchar_t* key, int32_t fallback) {
    // A default of 0 makes a missing key fall back as well. The cast to int32_t turns a value
    // above INT32_MAX negative, which also falls back.
    const int32_t value = static_cast<int32_t>(::GetPrivateProfileIntW(kSection, key, 0, file.c_str()));
    return value > 0 ? value : fallback;
}

DownloadLimits ReadDownloadLimits(const std::wstring& file) {
    // A default-constructed value supplies each fallback, so the file overrides only the keys it
    // has.
    const DownloadLimits defaults;
    DownloadLimits limits;
    limits.connectSeconds = ReadLimit(file, L"DownloadConnectSeconds", defaults.connectSeconds);
    limits.stallSeconds = ReadLimit(file, L"DownloadStallSeconds", defaults.stallSeconds);
    limits.retryPauseMs = ReadLimit(file, L"DownloadRetryPauseMs", defaults.retryPauseMs);
    limits.partRetryPauseMs = ReadLimit(file, L"DownloadPartRetryPauseMs", defaults.partRetryPauseMs);
    limits.systemRetryPauseMs = ReadLimit(file, L"DownloadSystemRetryPauseMs", defaults.systemRetryPauseMs);
    return limits;
}

void ReadConfigFile(InstallerConfig& config, const std::wstring& file) {
    config.DownloadUrl = ExpandRoute(ReadString(file, L"DownloadUrl", kDefaultDownloadUrl));
    config.DownloadType =
        static_cast<int32_t>(::GetPrivateProfileIntW(kSection, L"DownloadType", 1, file.c_str()));
    config.IsCheckNet = ParseBoolean(ReadString(file, L"IsCheckNet", L"true"));
    config.IsEnableAppUsage = ParseBoolean(ReadString(file, L"IsEnableAppUsage", L"true"));
    config.DlAppNameSuffix = ReadString(file, L"DlAppNameSuffix", L".downloader");
    config.DlAppVersion = ReadString(file, L"m_DlAppVersion", L"");
    // A file value that does not parse becomes 0.0, whereas a command-line value that does not
    // parse becomes NaN.
    config.DownloadScale = ParseNumber(ReadString(file, L"DownloadScale", L"0.7")).value_or(0.0);
    config.InstCmd = ReadString(file, L"InstCmd", L"");
    config.UsageServerUrl = ReadString(file, L"UsageServerUrl", L"");
    config.Limits = ReadDownloadLimits(file);
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine) {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(commandLine, &count);
    // If the split fails, the result is no arguments at all.
    if (!argv) return arguments;
    arguments.assign(argv, argv + count);
    ::LocalFree(argv);
    return arguments;
}

}  // namespace

std::wstring ExpandRoute(const std::wstring& url) {
    // The OS version is queried only when the placeholder is actually present.
    if (url.find(L"${ROUTE}") == std::wstring::npos) return url;
    return ExpandRoute(url, Utils::GetOsVersionName().second);
}

std::wstring RunningModulePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A truncated path makes GetModuleFileNameW return MAX_PATH. The length is then clamped to 259
    // so the string never includes the terminator slot.
    return std::wstring(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

InstallerConfig LoadInstallerConfig(const std::wstring& modulePath) {
    InstallerConfig config;
    // The default URL is expanded too, since the file may be absent.
    config.DownloadUrl = ExpandRoute(config.DownloadUrl);
    config.ExeName = ::PathFindFileNameW(modulePath.c_str());

    std::wstring folder = modulePath;
    // The folder is the path minus the file name. For example, "C:\dl\setup.exe" gives "C:\dl\",
    // then "C:\dl" after the backslash is removed, then "C:\dl\" followed by kConfigFileName.
    folder.resize(folder.size() - config.ExeName.size());
    if (folder.ends_with(L'\\')) folder.pop_back();
    const std::wstring file = folder + L"\\" + kConfigFileName;
    // With no file, every default from InstallerConfig stands.
    if (::PathFileExistsW(file.c_str())) ReadConfigFile(config, file);

    // Product name and version are constants of the build, whatever the file says.
    config.AppName = kAppName;
    config.AppVersion = kAppVersion;
    return config;
}

SwitchMap CommandLineSwitches(const wchar_t* commandLine) {
    return ParseSwitches(SplitCommandLine(commandLine));
}

void ApplyCommandLine(InstallerConfig& config, const wchar_t* commandLine) {
    const SwitchMap switches = CommandLineSwitches(commandLine);
    // Each switch that is present calls its assignment with the switch's value. Absent switches
    // leave the field untouched.
    auto apply = [&switches](const wchar_t* key, auto&& assign) {
        if (auto found = switches.find(key); found != switches.end()) assign(found->second);
    };
    apply(L"-downloadurl", [&](const std::wstring& v) { config.DownloadUrl = ExpandRoute(v); });
    apply(L"-downloadtype", [&](const std::wstring& v) { config.DownloadType = ParseInteger(v); });
    apply(L"-downloadscale", [&](const std::wstring& v) {
        config.DownloadScale = ParseNumber(v).value_or(std::numeric_limits<double>::quiet_NaN());
    });
    apply(L"-ischecknet", [&](const std::wstring& v) { config.IsCheckNet = ParseBoolean(v); });
    apply(L"-isenableappusage",
          [&](const std::wstring& v) { config.IsEnableAppUsage = ParseBoolean(v); });
    apply(L"-dlappnamesuffix", [&](const std::wstring& v) { config.DlAppNameSuffix = v; });
    apply(L"-dlappversion", [&](const std::wstring& v) { config.DlAppVersion = v; });
    apply(L"-instcmd", [&](const std::wstring& v) { config.InstCmd = v; });
    apply(L"-language", [&](const std::wstring& v) { config.Language = ParseInteger(v); });
    apply(L"-insnew", [&](const std::wstring& v) { config.InsNew = ParseBoolean(v); });
}

}  // namespace Settings

// This is built before main runs. Static initialisers in other files must not read it, because
// initialisation order across translation units is unspecified.
InstallerConfig g_InstallerConfig = Settings::LoadInstallerConfig(Settings::RunningModulePath());
