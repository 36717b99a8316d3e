#include "app/install_run/install_run.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cwchar>

#include "app/settings/installer_config.h"
#include "pipeline/download_installer.h"
#include "pipeline/status_callback.h"
#include "pipeline/web_url.h"
#include "utils/accounts.h"
#include "utils/folders.h"
#include "utils/hard_disk_manager.h"
#include "utils/text_helpers.h"

namespace InstallRun {
namespace {

constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;

// folder + separator (unless it already ends in one) + name. Built without a fixed
// buffer: a folder from the folder dialog may be longer than any such buffer, and the
// CRT's checked joins end the process on overflow.
std::wstring JoinFolder(const std::wstring& folder, const wchar_t* name) {
    std::wstring joined = folder;
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
    return joined + name;
}

std::wstring ProgramFilesFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, 0, folder))) return folder;
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, folder))) return folder;
    return {};
}

std::wstring EnvironmentVariable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// The package reports delays as numbers; anything outside uint32 is held at its ends
// (a converted double out of range would be undefined).
uint32_t ToDelay(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 4294967295.0) return 0xFFFFFFFF;
    return static_cast<uint32_t>(value);
}

int32_t ToStyle(double value) {
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int32_t>(value);
}

// Backslashes only, and no trailing separator except after a drive ("C:\").
std::wstring ComparableFolder(const std::wstring& folder) {
    std::wstring comparable = Utils::ReplaceAll(folder, L"/", L"\\");
    while (comparable.size() > 3 && comparable.back() == L'\\') comparable.pop_back();
    return comparable;
}

}  // namespace

bool IsSameFolder(const std::wstring& first, const std::wstring& second) {
    if (first.empty() || second.empty()) return false;
    const std::wstring from = ComparableFolder(first);
    const std::wstring to = ComparableFolder(second);
    // The path functions cut their inputs at MAX_PATH, so two long folders that differ
    // only past it would count as one; such folders are compared whole.
    if (from.size() >= MAX_PATH || to.size() >= MAX_PATH) {
        return ::CompareStringOrdinal(from.c_str(), static_cast<int>(from.size()), to.c_str(),
                                      static_cast<int>(to.size()), TRUE) == CSTR_EQUAL;
    }
    wchar_t relative[MAX_PATH] = {};
    return ::PathRelativePathToW(relative, from.c_str(), FILE_ATTRIBUTE_DIRECTORY, to.c_str(),
                                 FILE_ATTRIBUTE_DIRECTORY) &&
           std::wcscmp(relative, L".") == 0;
}

std::wstring CustomInstallDir(const std::wstring& typedFolder, const std::wstring& defaultDir) {
    if (IsSameFolder(defaultDir, typedFolder)) return defaultDir;
    return JoinFolder(Utils::ReplaceAll(typedFolder, L"/", L"\\"), Settings::kAppName);
}

AdminFlags QueryAdminFlags() {
    AdminFlags flags;
    std::wstring consoleUser;
    flags.consoleUserIsAdmin = Utils::GetConsoleUserName(consoleUser) && Utils::IsAccountAdmin(consoleUser);
    flags.processIsAdmin = Utils::IsUserAdmin();
    return flags;
}

std::wstring DefaultInstallDir(const InstallState& state, const AdminFlags& flags) {
    if (!state.InstalledPath.empty() && Utils::IsExistingFile(state.OldUninstallerPath)) return state.InstalledPath;
    std::wstring base;
    if (flags.consoleUserIsAdmin && flags.processIsAdmin) {
        const std::wstring appData = EnvironmentVariable(L"APPDATA");
        if (!appData.empty()) base = JoinFolder(appData, L"ostrel");
    }
    if (base.empty()) base = ProgramFilesFolder();
    return JoinFolder(base, Settings::kAppName);
}

Refusal CheckMachine(const std::wstring& folder, bool insNew, const std::wstring& downloadUrl) {
    if (!Pipeline::IsWebUrl(downloadUrl)) return Refusal::NotAWebAddress;
    if (!insNew && CDownloadInstaller::FindProcessByName(L"Vantorel_un_asa.exe") != 0) {
        return Refusal::RemoverRunning;
    }
    if (!insNew && CDownloadInstaller::FindProcessByName(L"Vantorel.exe") != 0) {
        return Refusal::ProductRunning;
    }
    // A relative folder would land wherever the process happens to stand and be
    // recorded as such; only full paths are install folders.
    if (folder.empty() || ::PathIsRelativeW(folder.c_str()) || !Utils::CreateDirectories(folder)) {
        return Refusal::InvalidFolder;
    }

    wchar_t drive[3] = {};
    _wsplitpath_s(folder.c_str(), drive, 3, nullptr, 0, nullptr, 0, nullptr, 0);
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(drive);  // a failed query leaves 0 bytes available
    if (static_cast<double>(disk.BytesAvailableToCaller()) / kBytesPerGiB < 1.0) {
        return Refusal::LowDiskSpace;
    }
    return Refusal::None;
}

std::wstring RemoverPathFor(const InstallState& state, const std::wstring& folder) {
    return ShouldKeepOldVersion(state, folder) ? std::wstring() : state.OldUninstallerPath;
}

void ConfigurePipeline(CDownloadInstaller& pipeline, const InstallState& state,
                       const std::wstring& folder, bool createDesktopShortcut,
                       bool createStartShortcut, const AdminFlags& flags,
                       const std::wstring& languageCode) {
    pipeline.SetParams(g_InstallerConfig.DownloadUrl, state.InstalledPath, RemoverPathFor(state, folder),
                       folder, createDesktopShortcut, createStartShortcut, flags.consoleUserIsAdmin,
                       flags.processIsAdmin, languageCode);
}

void RecordStatus(InstallState& state, PackageReport& report, int32_t code, double value,
                  const std::wstring& text) {
    switch (code) {
    case IST_CODE_START:
        WriteSettingsIni(state);
        break;
    case IST_CODE_INSTPATH: {
        // An empty report names no folder; the records keep the one this attempt chose
        // (else the registry would record no folder and "set.ini" land in the working
        // folder).
        const std::wstring reported = PackageTextAsPath(text);
        if (reported.find_first_not_of(L" \t") != std::wstring::npos) state.InstallDir = reported;
        break;
    }
    case IST_CODE_EXEPATH:
        report.exePath = PackageTextAsPath(text);
        break;
    case IST_CODE_UNINSTEP:
        state.UninstEpPath = PackageTextAsPath(text);
        break;
    case IST_CODE_STARTURL:
        report.startUrl = PackageTextAsPath(text);
        break;
    case IST_CODE_STARTUPSTYLE:
        report.startupStyle = ToStyle(value);
        break;
    case IST_CODE_TOPSHOWDETENTION:
        report.topShowDelayMs = ToDelay(value);
        break;
    case IST_CODE_FINISHCLOSEDETENTION:
        report.closeDelayMs = ToDelay(value);
        break;
    case INSTALL_SUCCESS:
        WriteInstallState(state);
        WriteSettingsIni(state);
        break;
    default:
        break;
    }
}

bool EndsAttemptInFailure(int32_t code) {
    return code == DL_CODE_FAIL || code == IST_CODE_FAIL || code == UNIST_CODE_FAIL ||
           code == UNIST_CODE_ERROR;
}

}  // namespace InstallRun
