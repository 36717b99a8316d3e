#pragma once
// Modal skinned prompts: a layout with optional "okBtn", "cancelBtn", "textLbl" and
// "captionLbl", run over an owner window until a button closes it.
#include <windows.h>

#include "ui/windows/skin_frame.h"

namespace SkinUI {

// What ended a prompt.
enum PromptAnswer : int32_t {
    kPromptOk = 0,      // "okBtn"
    kPromptCancel = 1,  // "cancelBtn", or closed without any click (Alt+F4, say)
    kPromptOther = 2,   // any other control that sent "click" (the close button)
};

class CMessageBoxWnd : public CSkinFrame {
public:
    explicit CMessageBoxWnd(SkinSource source) : CSkinFrame(std::move(source)) {}

    void InitWindow() override;
    void OnClick(NotifyEvent& event) override;

    int32_t GetResult() const noexcept { return result_; }
    CControlUI* GetTextLabel() const noexcept { return textLabel_; }
    CControlUI* GetCaptionLabel() const noexcept { return captionLabel_; }
    // Makes the window taller, up to the work area, until the text label holds its whole
    // text: a package's long message must not lose its last lines.
    void FitTextLabel();

private:
    int32_t result_ = kPromptCancel;
    CControlUI* okButton_ = nullptr;
    CControlUI* cancelButton_ = nullptr;
    CControlUI* textLabel_ = nullptr;
    CControlUI* captionLabel_ = nullptr;
};

// Shows the prompt of skinSource over owner (disabled meanwhile; may be null) and returns
// its answer. A null text or caption keeps the layout's own.
int32_t ShowPrompt(const SkinSource& skinSource, HWND owner, const wchar_t* text, const wchar_t* caption);

}  // namespace SkinUI
