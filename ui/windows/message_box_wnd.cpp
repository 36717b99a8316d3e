/*
 * Runs a skinned modal prompt and reports which control ended it. InitWindow runs during window
 * creation; it adjusts the styles and looks up the four named controls, any of which may be
 * absent, so every use checks for null. ShowPrompt then fills the text, grows the window to fit,
 * centres it and runs the modal loop. OnClick records the answer that GetResult reads back.
 */
#include "ui/windows/message_box_wnd.h"

#include <algorithm>

#include "ui/controls/label.h"
#include "ui/core/control.h"

namespace SkinUI {

void CMessageBoxWnd::InitWindow() {
    // The base runs first and may set up the shadow; the style is then read back so the caption
    // and maximise box stay removed, with the clipping flags added.
    CSkinFrame::InitWindow();
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~(WS_CAPTION | WS_MAXIMIZEBOX)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Only the topmost bit is cleared; every other extended style is kept.
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle & ~WS_EX_TOPMOST);
    okButton_ = manager_.FindControlByName(L"okBtn");
    cancelButton_ = manager_.FindControlByName(L"cancelBtn");
    textLabel_ = manager_.FindControlByName(L"textLbl");
    captionLabel_ = manager_.FindControlByName(L"captionLbl");
}

void CMessageBoxWnd::OnClick(NotifyEvent& event) {
    // The null check keeps a click with no sender from matching a button whose lookup also
    // returned null.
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

void CMessageBoxWnd::FitTextLabel() {
    // Only a control offering the Label interface can be measured, and a single-line label never
    // wraps, so both other cases return at once.
    auto* label = textLabel_ != nullptr ? static_cast<CLabelUI*>(textLabel_->GetInterface(L"Label")) : nullptr;
    CControlUI* root = manager_.GetRoot();
    if (label == nullptr || root == nullptr || (label->GetTextStyle() & DT_SINGLELINE) != 0) return;
    // Laid out now, before the window shows, so that it never shows clipped first.
    RECT client;
    ::GetClientRect(hwnd_, &client);
    // Lays the tree out for the current client size so GetPos gives the label's final width.
    // Example: a label 200 wide and 40 tall whose text needs 70 at that width gives missing = 30,
    // so the window grows 30 pixels.
    root->SetPos(client, false);
    const RECT box = label->GetPos();
    const LONG missing = label->TextHeightAt(box.right - box.left) - (box.bottom - box.top);
    if (missing <= 0) return;
    RECT window;
    ::GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const LONG tallest = monitor.rcWork.bottom - monitor.rcWork.top;
    // Capped at the work area's height; text that still does not fit then stays clipped.
    const LONG height = std::min<LONG>(window.bottom - window.top + missing, tallest);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t ShowPrompt(const SkinSource& skinSource, HWND owner, const wchar_t* text, const wchar_t* caption) {
    // If creation fails, the prompt's initial result, kPromptCancel, is returned and nothing is
    // shown.
    CMessageBoxWnd prompt(skinSource);
    // Shown by ShowModal once its text, size and place are set.
    if (prompt.Create(owner, L"消息框", WS_OVERLAPPEDWINDOW, 0) == nullptr) return prompt.GetResult();
    if (text != nullptr && prompt.GetTextLabel() != nullptr) prompt.GetTextLabel()->SetText(text);
    if (caption != nullptr && prompt.GetCaptionLabel() != nullptr) prompt.GetCaptionLabel()->SetText(caption);
    prompt.FitTextLabel();
    prompt.CenterWindow();
    prompt.ShowModal();
    return prompt.GetResult();
}

}  // namespace SkinUI
