#pragma once
// The installer's prompts: which skin layout shows them and with which text and
// caption (none = the layout's own).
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

inline constexpr wchar_t kCaptionNotice[] = L"温馨提示";

inline Prompt ProductRunning() {
    return {L"MessageBox1Wnd.xml", L"安装程序检测到Vantorel\r\n正在运行，请退出程序后再安装", kCaptionNotice};
}
// "打开软件" (cancel) or "安装最新版本" (ok).
inline Prompt AlreadyInstalled() { return {L"InstalledPathTipWnd.xml", std::nullopt, std::nullopt}; }
inline Prompt InvalidFolder() { return {L"MessageBox2Wnd.xml", L"无效路径", kCaptionNotice}; }
// The skin's text 104 when it has one; a prompt without any text would leave the user
// guessing why nothing starts.
Prompt LowDiskSpace();
// The download address from the configuration file or a switch is no web address.
inline Prompt NotAWebAddress() {
    return {L"MessageBox2Wnd.xml", L"下载地址无效：只能使用以 http:// 或 https:// 开头的地址", kCaptionNotice};
}
inline Prompt PoorNetwork() {
    return {L"MessageBox2Wnd.xml", L"当前网络环境较差，请在网络通畅时进行安装", kCaptionNotice};
}
// "是" (ok) or "否" (cancel).
inline Prompt QuitConfirmation() { return {L"ExitTipWnd.xml", std::nullopt, std::nullopt}; }
// "重新安装" (ok) or "稍后再试" (cancel). A proxy that refused the download is named
// instead of the layout's text about a poor network, which would send the user looking
// in the wrong place.
inline Prompt DownloadFailed(const std::wstring& proxyRefusal) {
    if (proxyRefusal.empty()) return {L"NetworkTipWnd.xml", std::nullopt, std::nullopt};
    return {L"NetworkTipWnd.xml", proxyRefusal + L"，请检查代理设置后重试", std::nullopt};
}
inline Prompt InstallFailed(const std::wstring& packageText) {
    return {L"MessageBox2Wnd.xml", packageText.empty() ? L"安装失败" : packageText, kCaptionNotice};
}
inline Prompt PackageMessage(const std::wstring& text) { return {L"MessageBox1Wnd.xml", text, L"消息"}; }

}  // namespace Prompts
