#include "ui/windows/message_box_wnd.h"

#include "ui/core/control.h"

namespace SkinUI {

void CMessageBoxWnd::InitWindow() {
    CSkinFrame::InitWindow();
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~(WS_CAPTION | WS_MAXIMIZEBOX)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle & ~WS_EX_TOPMOST);
    okButton_ = manager_.FindControlByName(L"okBtn");
    cancelButton_ = manager_.FindControlByName(L"cancelBtn");
    textLabel_ = manager_.FindControlByName(L"textLbl");
    captionLabel_ = manager_.FindControlByName(L"captionLbl");
}

void CMessageBoxWnd::OnClick(NotifyEvent& event) {
    if (event.sender != nullptr && event.sender == okButton_) {
        Close(1);
        result_ = kPromptOk;
    } else if (event.sender != nullptr && event.sender == cancelButton_) {
        Close(1);
        result_ = kPromptCancel;
    } else {
        CSkinFrame::OnClick(event);
        result_ = kPromptOther;
    }
}

int32_t ShowPrompt(const SkinSource& skinSource, HWND owner, const wchar_t* text, const wchar_t* caption) {
    CMessageBoxWnd prompt(skinSource);
    if (prompt.Create(owner, L"消息框", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0) == nullptr) return prompt.GetResult();
    if (text != nullptr && prompt.GetTextLabel() != nullptr) prompt.GetTextLabel()->SetText(text);
    if (caption != nullptr && prompt.GetCaptionLabel() != nullptr) prompt.GetCaptionLabel()->SetText(caption);
    prompt.CenterWindow();
    prompt.ShowModal();
    return prompt.GetResult();
}

}  // namespace SkinUI
