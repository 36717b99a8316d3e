#pragma once
// The installer's prompts: which skin layout shows them and with which text and
// caption (none = the layout's own), in the chosen language.
#include <optional>
#include <string>

struct Prompt {
    const wchar_t* layout;
    std::optional<std::wstring> text;
    std::optional<std::wstring> caption;
};

namespace Prompts {

inline constexpr int kOk = 0;
inline constexpr int kCancel = 1;
inline constexpr int kClosed = 2;

Prompt ProductRunning();
// "打开软件" (cancel) or "安装最新版本" (ok).
inline Prompt AlreadyInstalled() { return {L"InstalledPathTipWnd.xml", std::nullopt, std::nullopt}; }
Prompt InvalidFolder();
// The skin's text 104 when it has one; a prompt without any text would leave the user
// guessing why nothing starts.
Prompt LowDiskSpace();
Prompt PoorNetwork();
// The download address from the configuration file or a switch is no web address.
Prompt NotAWebAddress();
// "是" (ok) or "否" (cancel).
inline Prompt QuitConfirmation() { return {L"ExitTipWnd.xml", std::nullopt, std::nullopt}; }
// "重新安装" (ok) or "稍后再试" (cancel). A proxy that refused the download is named
// instead of the layout's text about a poor network, which would send the user looking
// in the wrong place.
Prompt DownloadFailed(const std::wstring& proxyRefusal);
// The package's own words when it gave any.
Prompt InstallFailed(const std::wstring& packageText);
Prompt PackageMessage(const std::wstring& text);

}  // namespace Prompts
