/*
 * Finds the analytics settings file and keeps identity and install data in it through the Windows
 * private-profile functions. ResolveFiles picks the file and creates its folder. It uses a path
 * named by a Set.ini beside the program only when that path lies inside the user's local
 * application data, and otherwise a per-app folder under BaseFolder. LoadIdentity then reads the
 * Base section into the context, ReconcileServerUrl resets ids when the collection URL changed,
 * and WriteIdentity and WriteInstallRecord write fields back. All of them need settingsFilePath,
 * set by ResolveFiles first.
 */
#include "analytics/tracker/identity_store.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "utils/code_page.h"
#include "utils/folders.h"
#include "utils/os_version.h"

namespace quillmark::usage {

namespace {

constexpr char kBaseSection[] = "Base";
constexpr char kInstallRecordSection[] = "UninstallInfo";
// Values are read into this fixed buffer, so a stored value longer than 127 characters comes back
// cut to that length.
constexpr DWORD kValueBufferBytes = 128;

std::string ReadValue(const std::string& file, const char* section, const char* key) {
    char value[kValueBufferBytes] = {};
    // The length copied excludes the terminator, and a missing file, section or key yields the
    // empty default.
    const DWORD length = ::GetPrivateProfileStringA(section, key, "", value, kValueBufferBytes, file.c_str());
    return std::string(value, length);
}

void WriteValue(const std::string& file, const char* section, const char* key, const std::string& value) {
    ::WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

bool CreateEveryLevel(const std::string& directory) {
    return Utils::CreateDirectories(Utils::MultiByteToWide(directory, Utils::kAnsiCodePage));
}

std::string RunningExeFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the name was cut off; the folder is then treated as unknown and
    // the result is empty.
    std::string folder(path, length < MAX_PATH ? length : 0);
    // The folder is everything before the last backslash, without it: "C:\App\qm.exe" gives
    // "C:\App".
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// Local application data from Windows 7 on, the shared documents before; short form.
std::string BaseFolder() {
    const Utils::NtVersionNumbers version = Utils::GetNtVersionNumbers();
    // Windows 7 is NT 6.1, so 6.1 and above, and any major above 6, choose local application data.
    const bool sevenOrLater = version.major > 6 || (version.major == 6 && version.minor >= 1);
    char folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, sevenOrLater ? CSIDL_LOCAL_APPDATA : CSIDL_COMMON_DOCUMENTS, nullptr,
                                  SHGFP_TYPE_CURRENT, folder))) {
        return {};
    }
    char shortFolder[MAX_PATH] = {};
    // The short 8.3 form is preferred; if it cannot be had or would not fit, the long path from
    // the shell is used as is.
    const DWORD length = ::GetShortPathNameA(folder, shortFolder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(shortFolder, length) : std::string(folder);
}

// The full path the text names ("." and ".." resolved), or "" when it names none.
std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : std::string();
}

std::string LongPath(const std::string& path) {
    char longPath[MAX_PATH] = {};
    const DWORD length = ::GetLongPathNameA(path.c_str(), longPath, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(longPath, length) : path;
}

std::string ShortPath(const std::string& path) {
    char shortPath[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(shortPath, length) : path;
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
    // The path must be longer than the folder plus a separator and have a backslash right where
    // the folder ends, so "...\LocalX\a.ini" and the bare folder do not match "...\Local". Only
    // the folder-length prefix is then compared, ignoring case.
    if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != '\\') return false;
    return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), static_cast<int>(folder.size()),
                            folder.c_str(), static_cast<int>(folder.size())) == CSTR_EQUAL;
}

// Whether a settings file there stays with this user: inside the local application data
// folder (in its long or short spelling), never beside it, above it or on another host.
bool IsInsideLocalAppData(const std::string& configured) {
    if (configured.rfind("\\\\", 0) == 0) return false;  // UNC and device paths
    // Resolving first makes relative and ".." forms, such as "...\Local\..\Roaming\s.ini", compare
    // by where they really lead.
    const std::string full = FullPath(configured);
    if (full.empty()) return false;
    char folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return false;
    // The base is tried in its resolved, long and short spellings, since the configured text may
    // use any of them for the same folder.
    const std::string base = FullPath(folder);
    return StartsWithFolder(full, base) || StartsWithFolder(full, LongPath(base)) ||
           StartsWithFolder(full, ShortPath(base));
}

// The settings file a "Set.ini" beside the program names. The installer runs elevated
// from a folder anyone can write to, and creates folders and rewrites files where this
// points: a pointer that leads out of the user's own local application data is ignored.
std::string ConfiguredSettingsPath(const std::string& exeFolder) {
    const std::string pointer = exeFolder + "\\Set.ini";
    // No Set.ini means no configured path; the empty result sends ResolveFiles to its default
    // folder.
    if (::GetFileAttributesA(pointer.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    char path[MAX_PATH] = {};
    const DWORD length = ::GetPrivateProfileStringA("Install", "QMUsageAnalyticsIni", "", path, MAX_PATH,
                                                    pointer.c_str());
    std::string configured(path, length);
    // Forward slashes become backslashes so the separator checks and prefix comparisons below see
    // one form.
    std::replace(configured.begin(), configured.end(), '/', '\\');
    // A bare file name with no folder, an empty value included, is refused along with anything
    // outside local application data.
    if (configured.find('\\') == std::string::npos || !IsInsideLocalAppData(configured)) return {};
    return configured;
}

std::string RandomDistinctId() {
    std::mt19937 random;
    uint32_t v[8];
    for (uint32_t& value : v) value = random();
    // The fourth group gets a high nibble of 4, and the fifth gets a value from 0x8000 to 0xBFFE,
    // the version and variant marks of a random UUID.
    v[3] = (v[3] & 0x0FFF) | 0x4000;
    v[4] = v[4] % 0x3FFF + 0x8000;
    char text[80];
    std::snprintf(text, sizeof(text), "%x%x-%x-%x-%x-%x%x%x", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return text;
}

}  // namespace

bool ResolveFiles(TrackerContext& context, const std::string& appName, const std::string& exeFolder) {
    const std::string configured = ConfiguredSettingsPath(exeFolder);
    // Without a usable configured path, the file is <base>\QMLocal\<app>\<app>_QMSConfigure.ini;
    // an unknown base folder fails the whole call.
    if (configured.empty() || configured.find('\\') == std::string::npos) {
        const std::string base = BaseFolder();
        if (base.empty()) return false;
        context.dataDirectory = base + "\\QMLocal\\" + appName + "\\";
        context.settingsFilePath = context.dataDirectory + appName + "_QMSConfigure.ini";
    } else {
        context.settingsFilePath = configured;
        // The directory keeps its trailing backslash: "C:\Users\a\AppData\Local\Q\s.ini" gives
        // "C:\Users\a\AppData\Local\Q\".
        context.dataDirectory = configured.substr(0, configured.find_last_of('\\') + 1);
    }
    // The result is only that of creating the directory; the settings file itself appears with the
    // first private-profile write.
    return CreateEveryLevel(context.dataDirectory);
}

bool ResolveFiles(TrackerContext& context, const std::string& appName) {
    return ResolveFiles(context, appName, RunningExeFolder());
}

void LoadIdentity(TrackerContext& context) {
    // Identity fields are cleared first, so a missing file leaves nothing from an earlier load;
    // vipLevel is not reset and changes only when the file exists.
    context.userId.clear();
    context.distinctId.clear();
    context.primaryDistinctId.clear();
    context.serverUrl.clear();
    context.isLogined = false;

    const std::string& file = context.settingsFilePath;
    if (::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        context.distinctId = ReadValue(file, kBaseSection, "DistinctId");
        context.primaryDistinctId = ReadValue(file, kBaseSection, "PrimaryDistinctId");
        // A file without a primary id takes the current one, so ReconcileServerUrl has an id to
        // return to.
        if (context.primaryDistinctId.empty()) context.primaryDistinctId = context.distinctId;
        context.userId = ReadValue(file, kBaseSection, "UserId");
        // A missing or non-numeric level reads as 0.
        context.vipLevel = static_cast<int32_t>(::GetPrivateProfileIntA(kBaseSection, "UserVipLevel", 0, file.c_str()));
        // Only the exact text "OK" counts as logged in, matching what WriteIdentity stores.
        context.isLogined = ReadValue(file, kBaseSection, "isLogined") == "OK";
        context.serverUrl = ReadValue(file, kBaseSection, "URL");
    }
    if (context.distinctId.empty()) {
        // A missing file or empty id gets a fresh id that is written at once, so the next run
        // reads the same one; the primary id is left empty in that case.
        context.distinctId = NewDistinctId();
        WriteIdentity(context);
    }
}

void ReconcileServerUrl(TrackerContext& context, const std::string& serverUrl) {
    // Example: a file stored under URL A and read with URL B loses its user id and login, gets the
    // primary id back as its distinct id, records B and is rewritten; the same URL with an id
    // present changes nothing.
    if (context.serverUrl != serverUrl || context.distinctId.empty()) {
        context.userId.clear();
        context.isLogined = false;
        if (!context.primaryDistinctId.empty()) {
            context.distinctId = context.primaryDistinctId;
        } else {
            // With no primary id, a new id becomes both the distinct and the primary id.
            context.distinctId = NewDistinctId();
            context.primaryDistinctId = context.distinctId;
        }
        context.serverUrl = serverUrl;
        WriteIdentity(context);
    }
    // A login flag without a user id is dropped in memory only; it is not written back here.
    if (context.userId.empty()) context.isLogined = false;
}

void WriteIdentity(const TrackerContext& context) {
    const std::string& file = context.settingsFilePath;
    // Without a resolved file the system would take the bare name for win.ini's folder.
    if (file.empty()) return;
    WriteValue(file, kBaseSection, "DistinctId", context.distinctId);
    WriteValue(file, kBaseSection, "PrimaryDistinctId", context.primaryDistinctId);
    WriteValue(file, kBaseSection, "UserId", context.userId);
    WriteValue(file, kBaseSection, "UserVipLevel", std::to_string(context.vipLevel));
    WriteValue(file, kBaseSection, "URL", context.serverUrl);
    WriteValue(file, kBaseSection, "isLogined", context.isLogined ? "OK" : "NG");
}

void WriteInstallRecord(const TrackerContext& context, const std::string& appName, const std::string& appVersion,
                        const std::string& appStore) {
    const std::string& file = context.settingsFilePath;
    if (file.empty()) return;
    // The install record goes to its own "UninstallInfo" section, apart from the identity in
    // "Base".
    WriteValue(file, kInstallRecordSection, "AppStore", appStore);
    WriteValue(file, kInstallRecordSection, "AppName", appName);
    WriteValue(file, kInstallRecordSection, "AppVersion", appVersion);
}

std::string NewDistinctId() {
    // CoCreateGuid is tried up to ten times before RandomDistinctId is used.
    for (int attempt = 0; attempt < 10; ++attempt) {
        GUID guid;
        if (FAILED(::CoCreateGuid(&guid))) continue;
        char text[40];
        // Data4's eight bytes print as the fourth group of two bytes and the fifth of six, all as
        // upper-case hex with leading zeros.
        std::snprintf(text, sizeof(text), "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                      guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
        return text;
    }
    return RandomDistinctId();
}

}  // namespace quillmark::usage
