#include "app/main_window/prompts.h"

#include "app/localisation/placeholder_text.h"
#include "app/localisation/ui_texts.h"

namespace Prompts {
namespace {

using Localisation::Text;
using Localisation::TextId;

Prompt Notice(const wchar_t* layout, std::wstring text) {
    return {layout, std::move(text), Text(TextId::PromptNotice)};
}

}  // namespace

Prompt ProductRunning() { return Notice(L"MessageBox1Wnd.xml", Text(TextId::ProductRunning)); }
Prompt InvalidFolder() { return Notice(L"MessageBox2Wnd.xml", Text(TextId::InvalidFolder)); }
Prompt LowDiskSpace() { return Notice(L"MessageBox2Wnd.xml", Text(TextId::LowDiskSpace)); }
Prompt PoorNetwork() { return Notice(L"MessageBox2Wnd.xml", Text(TextId::PoorNetwork)); }
Prompt NotAWebAddress() { return Notice(L"MessageBox2Wnd.xml", Text(TextId::NotAWebAddress)); }

Prompt DownloadFailed(const std::wstring& proxyRefusal) {
    if (proxyRefusal.empty()) return {L"NetworkTipWnd.xml", std::nullopt, std::nullopt};
    // The proxy's answer stays whole: a pattern of the language file that would drop it
    // gives way to the built-in one.
    std::optional<std::wstring> text = Localisation::FillPlaceholders(Text(TextId::ProxyRefusedPattern), {proxyRefusal});
    if (!text) text = Localisation::FillPlaceholders(Localisation::BuiltInText(TextId::ProxyRefusedPattern), {proxyRefusal});
    return {L"NetworkTipWnd.xml", std::move(text), std::nullopt};
}

Prompt InstallFailed(const std::wstring& packageText) {
    return Notice(L"MessageBox2Wnd.xml", packageText.empty() ? Text(TextId::InstallFailed) : packageText);
}

Prompt PackageMessage(const std::wstring& text) {
    return {L"MessageBox1Wnd.xml", text, Text(TextId::PromptMessage)};
}

}  // namespace Prompts
