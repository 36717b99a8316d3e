/*
 * Declares CMainWnd as both a CSkinFrame and, privately, an InstallerScreen. Because of the
 * private base, only code handed `*this` as a screen (here flow_) can call the screen methods. The
 * frame's virtual hooks forward events into flow_. The overrides under "InstallerScreen" turn the
 * flow's requests into control changes found by name. Two members are shared with worker threads:
 * the mailbox, which is locked, and notifyRoot_, which is read without a lock once InitWindow has
 * set it.
 */
#pragma once
// The installer's main window: the skinned 600 x 400 frame of "MainWnd.xml" whose
// controls the installer's flow drives. It turns the framework's notifications, clicks
// and messages into the flow's calls, and the flow's requests into control changes.
#include <windows.h>

#include <string_view>

#include "app/main_window/installer_flow.h"
#include "app/main_window/installer_screen.h"
#include "app/main_window/status_mailbox.h"
#include "ui/windows/skin_frame.h"

namespace SkinUI {
class CControlUI;
}

// Private inheritance keeps the screen interface out of the window's public surface.
class CMainWnd : public SkinUI::CSkinFrame, private InstallerScreen {
public:
    // The skin archive: a module resource of this number, shared by every window.
    static constexpr UINT kSkinResource = 147;

    CMainWnd();
    ~CMainWnd() override;

    void InitWindow() override;
    void OnClick(SkinUI::NotifyEvent& event) override;
    void Notify(SkinUI::NotifyEvent& event) override;
    SkinUI::CControlUI* CreateControl(std::wstring_view className) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // Runs on every WM_TIMER before the frame sees it. Here it does nothing, so derived windows
    // can hook in.
    virtual LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    // Takes ownership of `record`, which may be null, and frees it.
    virtual LRESULT OnStatusMessage(StatusRecord* record);

private:
    // Finds the named control and asks it for the interface called `interfaceName`.
    template <typename Control>
    Control* Find(std::wstring_view name, const wchar_t* interfaceName) const;
    SkinUI::CControlUI* Find(std::wstring_view name) const;

    // InstallerScreen
    bool HasControl(std::wstring_view name) const override;
    int CurrentPage() const override;
    void SelectPage(int page) override;
    void SelectTitlePage(int page) override;
    void SetBackground(const std::wstring& image) override;
    void SetVisible(std::wstring_view name, bool visible) override;
    void SetEnabled(std::wstring_view name, bool enabled) override;
    void SetFocus(std::wstring_view name) override;
    bool IsSelected(std::wstring_view name) const override;
    void SetSelected(std::wstring_view name, bool selected) override;
    std::wstring Text(std::wstring_view name) const override;
    void SetText(std::wstring_view name, const std::wstring& text) override;
    std::wstring UserData(std::wstring_view name) const override;
    void SetTextFittingWidth(std::wstring_view name, const std::wstring& text) override;
    void FitWidthToText(std::wstring_view name) override;
    void RequestLayout() override;
    int ProgressValue() const override;
    void SetProgressValue(int value) override;
    void SetProgressForeImage(const std::wstring& image) override;
    void StartAnimation(std::wstring_view name) override;
    void StopAnimation(std::wstring_view name) override;
    int SelectedComboIndex(std::wstring_view name) const override;
    void SelectComboIndex(std::wstring_view name, int index) override;
    int ShowPrompt(const Prompt& prompt) override;
    std::wstring BrowseForFolder(const std::wstring& title) override;
    void CloseWith(int code) override;
    void CenterOnWorkArea() override;
    void BringToFront() override;
    void StartTimer(uint32_t id, uint32_t periodMs) override;
    void StopTimer(uint32_t id) override;
    void SendInstall(bool goAhead, bool queued) override;
    void QueueNetworkCheck(uint32_t result) override;
    void PostStatus(int32_t code, double value, const wchar_t* text) override;
    void PumpMessages() override;
    uint64_t NowMs() const override;

    // Workers reach the window only through these two.
    StatusMailbox statusMailbox_;
    // Kept so that workers never have to call into the manager to get the root.
    SkinUI::CControlUI* notifyRoot_ = nullptr;  // set before any worker starts
    // Declared last: its constructor receives `*this` after the members above it exist.
    InstallerFlow flow_;
};
