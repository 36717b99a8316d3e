/*
 * Looks up the installer's own texts: first the skin's string table, then a built-in Chinese table
 * keyed by TextId. FilledText adds placeholder substitution and falls back to the built-in pattern
 * when the skin's pattern is not sound, so a broken translation never loses a number.
 */
#include "app/localisation/ui_texts.h"

#include "app/localisation/placeholder_text.h"
#include "ui/core/multi_language.h"

namespace Localisation {
namespace {

struct BuiltInWording {
    TextId id;
    const wchar_t* text;
};

// An id without an entry here has an empty built-in text. InstallingPattern and InstallingPatience
// are printf patterns with %d, not {N} patterns.
constexpr BuiltInWording kBuiltIn[] = {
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
    {TextId::WaitingForNetwork, L"等待网络…"},
    {TextId::TimeLeftPattern, L"剩余 {0}"},
    {TextId::SecondsPattern, L"{0} 秒"},
    {TextId::MinutesSecondsPattern, L"{0} 分 {1} 秒"},
    {TextId::HoursMinutesPattern, L"{0} 小时 {1} 分"},
    {TextId::ProxyRefusedPattern, L"{0}，请检查代理设置后重试"},
    {TextId::ProxyRefusedBy, L"代理服务器{0}拒绝了请求，状态码={1}"},
};

}  // namespace

std::wstring Text(TextId id) {
    // An id absent from the table and an empty skin text are treated alike.
    std::wstring text = SkinUI::GetMultiLanguageString(static_cast<int32_t>(id)).value_or(L"");
    return text.empty() ? BuiltInText(id) : text;
}

std::wstring BuiltInText(TextId id) {
    for (const BuiltInWording& builtIn : kBuiltIn) {
        if (builtIn.id == id) return builtIn.text;
    }
    return L"";
}

std::wstring FilledText(TextId id, std::initializer_list<std::wstring_view> values) {
    // Text has already replaced an empty skin text; this second step covers a skin pattern that
    // exists but fails FillPlaceholders.
    if (auto text = FillPlaceholders(Text(id), values)) return std::move(*text);
    // If the built-in pattern fails as well, for example for an id without a built-in entry, the
    // result is empty.
    return FillPlaceholders(BuiltInText(id), values).value_or(L"");
}

}  // namespace Localisation
