#include "app/localisation/ui_texts.h"

#include "ui/core/multi_language.h"

namespace Localisation {
namespace {

struct BuiltInText {
    TextId id;
    const wchar_t* text;
};

constexpr BuiltInText kBuiltIn[] = {
    {TextId::LowDiskSpace, L"磁盘空间不足，安装至少需要1GB可用空间，请清理磁盘或选择其他安装位置"},
    {TextId::InstallingStart, L"正在安装中:0%，请稍候..."},
    {TextId::InstallingPattern, L"正在安装中:%d%%，请稍候..."},
    {TextId::InstallingPatience, L"正在安装中:%d%%，请耐心等待..."},
    {TextId::PromptNotice, L"温馨提示"},
    {TextId::ProductRunning, L"安装程序检测到Vantorel\r\n正在运行，请退出程序后再安装"},
    {TextId::InvalidFolder, L"无效路径"},
    {TextId::PoorNetwork, L"当前网络环境较差，请在网络通畅时进行安装"},
    {TextId::InstallFailed, L"安装失败"},
    {TextId::PromptMessage, L"消息"},
    {TextId::ChooseFolder, L"选择一个文件夹"},
    {TextId::NotAWebAddress, L"下载地址无效：只能使用以 http:// 或 https:// 开头的地址"},
};

}  // namespace

std::wstring Text(TextId id) {
    std::wstring text = SkinUI::GetMultiLanguageString(static_cast<int32_t>(id)).value_or(L"");
    if (!text.empty()) return text;
    for (const BuiltInText& builtIn : kBuiltIn) {
        if (builtIn.id == id) return builtIn.text;
    }
    return text;
}

}  // namespace Localisation
