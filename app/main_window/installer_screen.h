#pragma once
// What the installer's flow needs of its window: named controls, the page tab, prompts,
// timers, notifications to itself and closing. The skinned main window implements it
// over its control tree; the flow's tests implement it with plain records.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/main_window/prompts.h"

class InstallerScreen {
public:
    virtual ~InstallerScreen() = default;

    virtual bool HasControl(std::wstring_view name) const = 0;

    // Pages of "mainTabLt"; selecting one raises "tabselect", which the flow handles.
    virtual int CurrentPage() const = 0;
    virtual void SelectPage(int page) = 0;
    virtual void SelectTitlePage(int page) = 0;
    // Background picture of the root, repainted at once.
    virtual void SetBackground(const std::wstring& image) = 0;

    virtual void SetVisible(std::wstring_view name, bool visible) = 0;
    virtual void SetEnabled(std::wstring_view name, bool enabled) = 0;
    virtual void SetFocus(std::wstring_view name) = 0;
    // Check boxes and options; setting raises "selectchanged" when the state changes.
    virtual bool IsSelected(std::wstring_view name) const = 0;
    virtual void SetSelected(std::wstring_view name, bool selected) = 0;
    virtual std::wstring Text(std::wstring_view name) const = 0;
    virtual void SetText(std::wstring_view name, const std::wstring& text) = 0;
    // The label's "userdata" attribute, verbatim.
    virtual std::wstring UserData(std::wstring_view name) const = 0;
    // The label's fixed width becomes the measured width of the text it is given.
    virtual void SetTextFittingWidth(std::wstring_view name, const std::wstring& text) = 0;
    // The fixed width becomes the measured current text plus the left text padding.
    virtual void FitWidthToText(std::wstring_view name) = 0;
    virtual void RequestLayout() = 0;

    // "installPrg"
    virtual int ProgressValue() const = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetProgressForeImage(const std::wstring& image) = 0;

    // Frame-sequence animations ("progressAnLb", "finishedLbl"); nothing for other controls.
    virtual void StartAnimation(std::wstring_view name) = 0;
    virtual void StopAnimation(std::wstring_view name) = 0;

    // "languageCombo": selection by index (with its notification), -1 for none.
    virtual int SelectedComboIndex(std::wstring_view name) const = 0;
    virtual void SelectComboIndex(std::wstring_view name, int index) = 0;

    // A modal prompt over the window: 0 "okBtn", 1 "cancelBtn" or any other way of
    // closing, 2 the prompt's close button.
    virtual int ShowPrompt(const Prompt& prompt) = 0;
    // A folder chosen by the user, or "" when none.
    virtual std::wstring BrowseForFolder(const std::wstring& title) = 0;

    // Posts WM_CLOSE with the code.
    virtual void CloseWith(int code) = 0;
    virtual void CenterOnWorkArea() = 0;
    virtual void BringToFront() = 0;
    // Timers of the root control; they come back as "timer" notifications.
    virtual void StartTimer(uint32_t id, uint32_t periodMs) = 0;
    virtual void StopTimer(uint32_t id) = 0;

    // The notification "install" to the window itself: wParam 1 go ahead, 0 refused;
    // queued runs after the messages already waiting, otherwise at once.
    virtual void SendInstall(bool goAhead, bool queued) = 0;
    // From any thread: the queued notification "checknet" with the network check's value.
    virtual void QueueNetworkCheck(uint32_t result) = 0;
    // From any thread: posts a status record (message 2024); the window owns it then.
    virtual void PostStatus(int32_t code, double value, const wchar_t* text) = 0;
    // Lets the window repaint for a moment before another program takes the foreground.
    virtual void PumpMessages() = 0;
    // A steady clock in milliseconds, for the download's speed.
    virtual uint64_t NowMs() const = 0;
};
