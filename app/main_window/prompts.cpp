/*
 * Builds each installer prompt as a skin layout plus optional text and caption, with the texts
 * taken from the localisation tables. Notice prompts use the localised "notice" caption.
 * DownloadFailed rewrites a proxy refusal into the user's language when the refusal can be read.
 */
#include "app/main_window/prompts.h"

#include "app/localisation/ui_texts.h"
#include "utils/proxy_refusal_text.h"

namespace Prompts {
namespace {

using Localisation::FilledText;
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
    // With no refusal, the layout keeps both its own text and its own caption.
    if (proxyRefusal.empty()) return {L"NetworkTipWnd.xml", std::nullopt, std::nullopt};
    // The refusal comes as the usage report words it; the prompt says it in the user's
    // language, or passes on a text it cannot read as it stands.
    const auto refusal = Utils::ReadProxyRefusal(proxyRefusal);
    const std::wstring said =
        refusal ? FilledText(TextId::ProxyRefusedBy, {refusal->proxy, std::to_wstring(refusal->status)}) : proxyRefusal;
    return {L"NetworkTipWnd.xml", FilledText(TextId::ProxyRefusedPattern, {said}), std::nullopt};
}

Prompt InstallFailed(const std::wstring& packageText) {
    return Notice(L"MessageBox2Wnd.xml", packageText.empty() ? Text(TextId::InstallFailed) : packageText);
}

Prompt PackageMessage(const std::wstring& text) {
    return {L"MessageBox1Wnd.xml", text, Text(TextId::PromptMessage)};
}

}  // namespace Prompts
