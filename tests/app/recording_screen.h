/*
 * Stands in for the installer window in flow tests, drawing nothing. Each setter stores its value
 * in a public field for the test to read back, and each getter returns what the test arranged. Two
 * calls feed back into the flow: SelectPage and SetSelected call flow->Notify only when the value
 * really changes, so the flow sees its own changes at once, and nothing is raised while flow is
 * null. ShowPrompt records the prompt, runs whileAsking once and then takes the next queued
 * answer. QueueNetworkCheck and PostStatus share queuedLock, and no other member takes a lock.
 */
#pragma once
// An InstallerScreen of plain records: control states by name, the prompts shown (each
// answered from a queue), timers, "install" notifications and closes. Selecting a page
// raises "tabselect" at once, as the tab layout does.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/install_run/status_record.h"
#include "app/main_window/installer_flow.h"
#include "app/main_window/installer_screen.h"

class RecordingScreen : public InstallerScreen {
public:
    struct ShownPrompt {
        std::wstring layout;
        std::wstring text;     // "<layout's>" when none is passed
        std::wstring caption;  // likewise
    };

    InstallerFlow* flow = nullptr;
    // Erasing a name here makes HasControl report that control as missing, which is how a test
    // lays out a window without it.
    std::set<std::wstring, std::less<>> controls = {
        L"winCtn", L"titleTabLt", L"mainTabLt", L"defaultInstallBtn", L"customeInstallBtn", L"customeBtn",
        L"treatyBtn", L"backBtn", L"treatyCb", L"chDirBtn", L"installDirEdit", L"openProduceBtn",
        L"titleGrpCtn", L"progressLb", L"createDSCb", L"createQSCb", L"progressAnLb", L"installPrg", L"tipLbl",
        L"progressDetailLb"};
    int page = 0;
    int titlePage = 0;
    std::wstring background;
    // Only names that were set appear here; IsSelected treats a missing name as false, and Text
    // and UserData return an empty string for a missing name.
    std::map<std::wstring, bool, std::less<>> visible, enabled, selected;
    std::map<std::wstring, std::wstring, std::less<>> texts, userData;
    int progress = 0;
    std::wstring progressForeImage;
    std::set<std::wstring, std::less<>> animating;
    std::deque<int> answers;  // prompt answers; 1 when the queue is empty
    // Runs inside the next prompt, as the window's messages are dispatched by a prompt's
    // own message loop.
    std::function<void()> whileAsking;
    // One entry per ShowPrompt call, in call order, including prompts answered from an empty
    // queue.
    std::vector<ShownPrompt> prompts;
    std::vector<int> closes;
    // Running timers by id with their period; starting an id again overwrites its period, and
    // stopping an id that is not running does nothing.
    std::map<uint32_t, uint32_t> timers;
    std::vector<std::pair<bool, bool>> installs;  // (go ahead, queued)
    int broughtToFront = 0;

    // Guards only networkChecks and posted, the two records written by QueueNetworkCheck and
    // PostStatus.
    std::mutex queuedLock;
    std::vector<uint32_t> networkChecks;
    std::vector<StatusRecord> posted;

    bool HasControl(std::wstring_view name) const override { return controls.contains(name); }
    int CurrentPage() const override { return page; }
    // Selecting the current page again raises nothing; on a change, page is updated before Notify,
    // so a handler that calls CurrentPage already sees the new page.
    void SelectPage(int newPage) override {
        const bool changed = page != newPage;
        page = newPage;
        if (changed && flow) flow->Notify(L"tabselect", L"mainTabLt", 0);
    }
    void SelectTitlePage(int newPage) override { titlePage = newPage; }
    void SetBackground(const std::wstring& image) override { background = image; }
    void SetVisible(std::wstring_view name, bool value) override { visible[std::wstring(name)] = value; }
    void SetEnabled(std::wstring_view name, bool value) override { enabled[std::wstring(name)] = value; }
    void SetFocus(std::wstring_view) override {}
    bool IsSelected(std::wstring_view name) const override {
        const auto found = selected.find(name);
        return found != selected.end() && found->second;
    }
    void SetSelected(std::wstring_view name, bool value) override {
        // Compared through IsSelected, so setting false on a name never set counts as no change
        // and raises no "selectchanged".
        const bool changed = IsSelected(name) != value;
        selected[std::wstring(name)] = value;
        if (changed && flow) flow->Notify(L"selectchanged", name, 0);
    }
    std::wstring Text(std::wstring_view name) const override {
        const auto found = texts.find(name);
        return found == texts.end() ? L"" : found->second;
    }
    void SetText(std::wstring_view name, const std::wstring& text) override { texts[std::wstring(name)] = text; }
    std::wstring UserData(std::wstring_view name) const override {
        const auto found = userData.find(name);
        return found == userData.end() ? L"" : found->second;
    }
    // No width is measured; the text is stored exactly as SetText stores it.
    void SetTextFittingWidth(std::wstring_view name, const std::wstring& text) override { SetText(name, text); }
    void FitWidthToText(std::wstring_view) override {}
    void RequestLayout() override {}
    int ProgressValue() const override { return progress; }
    void SetProgressValue(int value) override { progress = value; }
    void SetProgressForeImage(const std::wstring& image) override { progressForeImage = image; }
    void StartAnimation(std::wstring_view name) override { animating.emplace(name); }
    void StopAnimation(std::wstring_view name) override { animating.erase(std::wstring(name)); }
    // -1 means no combo item is ever reported as selected, whatever SelectComboIndex was given.
    int SelectedComboIndex(std::wstring_view) const override { return -1; }
    void SelectComboIndex(std::wstring_view, int) override {}
    int ShowPrompt(const Prompt& prompt) override {
        // A prompt without its own text or caption is recorded as "<layout's>", so a test can tell
        // it from one passed an empty string.
        prompts.push_back({prompt.layout, prompt.text.value_or(L"<layout's>"), prompt.caption.value_or(L"<layout's>")});
        // std::exchange clears whileAsking before calling it, so it runs at most once, and a
        // prompt it opens itself does not run it again.
        if (whileAsking) std::exchange(whileAsking, nullptr)();
        // With no answer queued the result is 1, e.g. answers {2} gives 2 to the first prompt and
        // 1 to every later one.
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::wstring BrowseForFolder(const std::wstring&) override { return L""; }
    void CloseWith(int code) override { closes.push_back(code); }
    void CenterOnWorkArea() override {}
    void BringToFront() override { ++broughtToFront; }
    void StartTimer(uint32_t id, uint32_t period) override { timers[id] = period; }
    void StopTimer(uint32_t id) override { timers.erase(id); }
    void SendInstall(bool goAhead, bool queued) override { installs.emplace_back(goAhead, queued); }
    void QueueNetworkCheck(uint32_t result) override {
        const std::lock_guard lock(queuedLock);
        networkChecks.push_back(result);
    }
    void PostStatus(int32_t code, double value, const wchar_t* text) override {
        const std::lock_guard lock(queuedLock);
        // A null text is passed on as an empty string.
        posted.push_back({code, value, text ? text : L""});
    }
    void PumpMessages() override {}
    // A test-controlled clock: NowMs returns whatever the test last assigned, starting from 0, and
    // never advances by itself.
    uint64_t nowMs = 0;
    uint64_t NowMs() const override { return nowMs; }
};
