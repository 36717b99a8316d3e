#include "app/main_window/prompts.h"

#include "ui/core/multi_language.h"

namespace Prompts {
namespace {
constexpr int32_t kLowDiskSpaceTextId = 104;
}

Prompt LowDiskSpace() {
    std::wstring text = SkinUI::GetMultiLanguageString(kLowDiskSpaceTextId).value_or(L"");
    if (text.empty()) text = L"磁盘空间不足，安装至少需要1GB可用空间，请清理磁盘或选择其他安装位置";
    return {L"MessageBox2Wnd.xml", text, kCaptionNotice};
}

}  // namespace Prompts
