/*
 * Connects the skinned main window to InstallerFlow, which gets `*this` as its InstallerScreen.
 * Notifications, clicks and window messages go to the flow first, and reach CSkinFrame only when
 * the flow passes on them. The flow works the window through the private InstallerScreen
 * overrides. Each override finds a control by its name in the layout and does nothing, or returns
 * a neutral value, when that name is missing. Workers reach the window in two ways: status reports
 * go through statusMailbox_, and network-check results go through the manager's posted
 * notifications to notifyRoot_. InitWindow must set both up before the flow starts.
 */
#include "app/main_window/main_window.h"

#include <shlobj.h>

#include <memory>

#include "ui/controls/combo.h"
#include "ui/controls/label.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/sequence_controls.h"
#include "ui/core/control.h"
#include "ui/core/image_table.h"
#include "ui/layouts/tab_layout.h"
#include "ui/windows/message_box_wnd.h"
#include "utils/com_apartment.h"
#include "utils/message_pump.h"

namespace {

constexpr UINT kIconResource = 145;

// Every window shares the one skin archive resource; only the layout file changes. The class name
// is the layout name without its extension, so "MainWnd.xml" gives "MainWnd". A name with no dot
// is used whole, because find_last_of returns npos and substr(0, npos) keeps everything.
SkinUI::SkinSource SkinSourceFor(const std::wstring& layoutFile) {
    SkinUI::SkinSource source;
    source.kind = SkinUI::kSkinArchiveResource;
    source.resourceId = CMainWnd::kSkinResource;
    source.layoutFile = layoutFile;
    source.windowClassName = layoutFile.substr(0, layoutFile.find_last_of(L'.'));
    return source;
}

// An event with no sender reaches the flow with an empty name instead of a null pointer.
std::wstring NameOf(const SkinUI::CControlUI* control) {
    return control != nullptr ? control->GetName() : std::wstring();
}

}  // namespace

// flow_ is declared after statusMailbox_ and notifyRoot_, so it is built last and destroyed first.
CMainWnd::CMainWnd() : CSkinFrame(SkinSourceFor(L"MainWnd.xml")), flow_(*this) {}

CMainWnd::~CMainWnd() = default;

void CMainWnd::InitWindow() {
    CSkinFrame::InitWindow();
    // Removing the system caption and maximize box leaves the skin to draw its own title strip.
    // The clip styles stop children and siblings from painting over each other.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~(WS_CAPTION | WS_MAXIMIZEBOX)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle & ~WS_EX_TOPMOST);
    SetIcon(kIconResource);
    // The root is stored now because QueueNetworkCheck reads notifyRoot_ on a worker without a
    // lock. It must be set before flow_.InitWindow can start any worker.
    notifyRoot_ = manager_.GetRoot();
    // The mailbox opens before the flow initialises, so a worker the flow starts can post a status
    // at once. Before Open, every Post returns false.
    statusMailbox_.Open(hwnd_);
    flow_.InitWindow();
}

void CMainWnd::Notify(SkinUI::NotifyEvent& event) {
    // The flow sees every notification, and the frame still handles it afterwards.
    flow_.Notify(event.type, NameOf(event.sender), event.wParam);
    CSkinFrame::Notify(event);
}

void CMainWnd::OnClick(SkinUI::NotifyEvent& event) {
    // The flow returns true for a click it consumed. Any other click gets the frame's default
    // handling.
    if (!flow_.OnClick(NameOf(event.sender))) CSkinFrame::OnClick(event);
}

SkinUI::CControlUI* CMainWnd::CreateControl(std::wstring_view className) {
    return SkinUI::CreateSequenceControl(className);
}

LRESULT CMainWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A message the flow claims returns 0 and never reaches the frame.
    if (flow_.HandleMessage(message, wParam, lParam)) return 0;
    return CSkinFrame::HandleMessage(message, wParam, lParam);
}

LRESULT CMainWnd::HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == WM_TIMER) {
        OnTimer(wParam, lParam);
        // OnTimer runs first. The message is then still marked unhandled so the frame passes it
        // on.
        handled = false;  // the controls' own timers still reach the manager
        return 0;
    }
    if (message == InstallerFlow::kStatusMessage) {
        // The lParam is the heap StatusRecord the mailbox posted, and OnStatusMessage takes
        // ownership of it.
        return OnStatusMessage(reinterpret_cast<StatusRecord*>(lParam));
    }
    return CSkinFrame::HandleOtherMessage(message, wParam, lParam, handled);
}

LRESULT CMainWnd::OnTimer(WPARAM, LPARAM) {
    return 0;
}

LRESULT CMainWnd::OnStatusMessage(StatusRecord* record) {
    // The unique_ptr frees the record on every path out, including an exception from the flow. A
    // null lParam is skipped.
    const std::unique_ptr<StatusRecord> owned(record);
    if (owned) flow_.OnStatus(*owned);
    return 0;
}

LRESULT CMainWnd::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Reports still queued for the window would never be handled, and no worker may post
    // another: the mailbox closes and frees them.
    statusMailbox_.Close();
    // The mailbox closes before the frame's own destroy handling, while hwnd_ still names a live
    // window whose queue can be purged.
    return CSkinFrame::OnDestroy(message, wParam, lParam, handled);
}

SkinUI::CControlUI* CMainWnd::Find(std::wstring_view name) const {
    return manager_.FindControlByName(std::wstring(name));
}

template <typename Control>
Control* CMainWnd::Find(std::wstring_view name, const wchar_t* interfaceName) const {
    SkinUI::CControlUI* control = Find(name);
    // A control that exists but is of another kind gets whatever GetInterface returns for that
    // interface name. Callers treat only null as absent.
    return control != nullptr ? static_cast<Control*>(control->GetInterface(interfaceName)) : nullptr;
}

bool CMainWnd::HasControl(std::wstring_view name) const {
    return Find(name) != nullptr;
}

int CMainWnd::CurrentPage() const {
    const auto* tab = Find<SkinUI::CTabLayoutUI>(L"mainTabLt", L"TabLayout");
    // With no "mainTabLt" the result is 0, which cannot be told apart from the first page.
    return tab != nullptr ? tab->GetCurSel() : 0;
}

void CMainWnd::SelectPage(int page) {
    if (auto* tab = Find<SkinUI::CTabLayoutUI>(L"mainTabLt", L"TabLayout")) tab->SelectItem(page);
}

void CMainWnd::SelectTitlePage(int page) {
    if (auto* tab = Find<SkinUI::CTabLayoutUI>(L"titleTabLt", L"TabLayout")) tab->SelectItem(page);
}

void CMainWnd::SetBackground(const std::wstring& image) {
    if (SkinUI::CControlUI* root = Find(L"winCtn")) {
        // The control is invalidated so it repaints with the new image. The old image becomes
        // unused only after the switch, which is why ReleaseUnused runs last.
        root->SetBkImage(image);
        root->Invalidate();
        // The page left behind keeps no background in memory (a 2x one is 3.8 MB).
        manager_.GetImageStore().ReleaseUnused();
    }
}

void CMainWnd::SetVisible(std::wstring_view name, bool visible) {
    if (SkinUI::CControlUI* control = Find(name)) control->SetVisible(visible);
}

void CMainWnd::SetEnabled(std::wstring_view name, bool enabled) {
    if (SkinUI::CControlUI* control = Find(name)) control->SetEnabled(enabled);
}

void CMainWnd::SetFocus(std::wstring_view name) {
    if (SkinUI::CControlUI* control = Find(name)) control->SetFocus();
}

bool CMainWnd::IsSelected(std::wstring_view name) const {
    const auto* option = Find<SkinUI::COptionUI>(name, L"Option");
    return option != nullptr && option->IsSelected();
}

void CMainWnd::SetSelected(std::wstring_view name, bool selected) {
    if (auto* option = Find<SkinUI::COptionUI>(name, L"Option")) option->SetSelected(selected);
}

std::wstring CMainWnd::Text(std::wstring_view name) const {
    const SkinUI::CControlUI* control = Find(name);
    return control != nullptr ? control->GetText() : std::wstring();
}

void CMainWnd::SetText(std::wstring_view name, const std::wstring& text) {
    if (SkinUI::CControlUI* control = Find(name)) control->SetText(text);
}

std::wstring CMainWnd::UserData(std::wstring_view name) const {
    const SkinUI::CControlUI* control = Find(name);
    return control != nullptr ? control->GetUserData() : std::wstring();
}

void CMainWnd::SetTextFittingWidth(std::wstring_view name, const std::wstring& text) {
    auto* label = Find<SkinUI::CLabelUI>(name, L"Label");
    if (label == nullptr) return;
    // Measured with the label's own font and text style on the window's paint DC, so the fixed
    // width matches how the text will be drawn.
    const SIZE size = manager_.GetTextSize(manager_.GetPaintDC(), text, label->GetFont(), label->GetTextStyle());
    // Measured in the window's pixels; widths are kept in markup units.
    label->SetFixedWidth(manager_.MarkupLength(size.cx));
    label->SetText(text);
}

void CMainWnd::FitWidthToText(std::wstring_view name) {
    if (auto* label = Find<SkinUI::CLabelUI>(name, L"Label")) label->FitWidthToText();
}

void CMainWnd::RequestLayout() {
    if (SkinUI::CControlUI* root = manager_.GetRoot()) root->RequestLayout();
}

int CMainWnd::ProgressValue() const {
    const auto* bar = Find<SkinUI::CProgressUI>(L"installPrg", L"Progress");
    return bar != nullptr ? bar->GetValue() : 0;
}

void CMainWnd::SetProgressValue(int value) {
    if (auto* bar = Find<SkinUI::CProgressUI>(L"installPrg", L"Progress")) bar->SetValue(value);
}

void CMainWnd::SetProgressForeImage(const std::wstring& image) {
    if (auto* bar = Find<SkinUI::CProgressUI>(L"installPrg", L"Progress")) {
        bar->SetForeImage(image);
        bar->Invalidate();
    }
}

void CMainWnd::StartAnimation(std::wstring_view name) {
    if (auto* animation = Find<SkinUI::CSequenceLabelUI>(name, L"SequenceLabel")) animation->Start();
}

void CMainWnd::StopAnimation(std::wstring_view name) {
    if (auto* animation = Find<SkinUI::CSequenceLabelUI>(name, L"SequenceLabel")) {
        // Stopped by killing the label's sequence timer in the manager. No method on the label
        // itself is called.
        manager_.KillTimer(animation, SkinUI::kSequenceTimerId);
    }
}

// A layout whose "languageCombo" is no combo box has no selection.
int CMainWnd::SelectedComboIndex(std::wstring_view name) const {
    const auto* combo = Find<SkinUI::CComboUI>(name, L"Combo");
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CMainWnd::SelectComboIndex(std::wstring_view name, int index) {
    if (auto* combo = Find<SkinUI::CComboUI>(name, L"Combo")) combo->SelectItem(index, true);
}

int CMainWnd::ShowPrompt(const Prompt& prompt) {
    // A prompt with no text or caption passes null for it, so the layout's own text is shown. The
    // result is the prompt's code, to compare with Prompts::kOk, kCancel and kClosed.
    return SkinUI::ShowPrompt(SkinSourceFor(prompt.layout), hwnd_, prompt.text ? prompt.text->c_str() : nullptr,
                              prompt.caption ? prompt.caption->c_str() : nullptr);
}

std::wstring CMainWnd::BrowseForFolder(const std::wstring& title) {
    BROWSEINFOW browse = {};
    browse.hwndOwner = hwnd_;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_NEWDIALOGSTYLE;
    // The new dialog style hosts COM objects: it needs an apartment on this thread.
    const Utils::ComApartment apartment;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    // Cancelling the dialog gives an empty path.
    if (chosen == nullptr) return L"";
    wchar_t path[MAX_PATH] = {};
    // A chosen item with no file-system path also gives an empty string. The item list is freed in
    // either case.
    const bool gotPath = ::SHGetPathFromIDListW(chosen, path) != FALSE;
    ::CoTaskMemFree(chosen);
    return gotPath ? std::wstring(path) : std::wstring();
}

void CMainWnd::CloseWith(int code) {
    CSkinFrame::Close(static_cast<UINT>(code));
}

void CMainWnd::CenterOnWorkArea() {
    CSkinFrame::CenterWindow();
}

void CMainWnd::BringToFront() {
    ::SetForegroundWindow(hwnd_);
}

// Timers hang on the root control, so their WM_TIMER messages pass through HandleOtherMessage.
void CMainWnd::StartTimer(uint32_t id, uint32_t periodMs) {
    if (SkinUI::CControlUI* root = manager_.GetRoot()) manager_.SetTimer(root, id, periodMs);
}

void CMainWnd::StopTimer(uint32_t id) {
    if (SkinUI::CControlUI* root = manager_.GetRoot()) manager_.KillTimer(root, id);
}

void CMainWnd::SendInstall(bool goAhead, bool queued) {
    // goAhead travels as wParam 1 or 0. `queued` is passed straight to the manager.
    manager_.SendNotification(manager_.GetRoot(), L"install", goAhead ? 1 : 0, 0, queued);
}

// Called on the network-check worker: only the manager's worker-safe queue is touched.
void CMainWnd::QueueNetworkCheck(uint32_t result) {
    manager_.PostNotification(notifyRoot_, L"checknet", result, 0);
}

// Called on the pipeline's workers.
void CMainWnd::PostStatus(int32_t code, double value, const wchar_t* text) {
    // Once the mailbox has closed, Post returns false and the report is dropped. The result is not
    // checked.
    statusMailbox_.Post(code, value, text);
}

void CMainWnd::PumpMessages() {
    Utils::PumpMessages(hwnd_);
}

uint64_t CMainWnd::NowMs() const {
    // Milliseconds since the system started, in 64 bits, so it does not wrap after 49.7 days.
    return ::GetTickCount64();
}
