// Skinned windows read and driven from another process through their accessible tree,
// as screen readers and the UI-automation tool see them, and once with real X11 input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/host_programs.h"
#include "tests/support/polling.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_automation_driver.h"
#include "tests/ui/window_host_driver.h"
#include "utils/code_page.h"

namespace SkinTest {
namespace {

using TestSupport::ElementLine;
using TestSupport::ElementNamed;
using TestSupport::Field;
using TestSupport::HasState;
using TestSupport::ParseElementLines;
using TestSupport::RunUiAutomation;
using TestSupport::StartedProcess;
using TestSupport::ToolRun;
using TestSupport::WaitForExit;
using TestSupport::XdotoolClick;

constexpr DWORD kExitWait = 60000;
constexpr DWORD kResultBase = 100;

std::string Utf8(const std::wstring& text) { return Utils::WideToMultiByte(text, CP_UTF8); }

// The frame's click log, read until it holds the wanted line that many times (the host
// writes it when the posted activation runs).
bool LogShows(const std::filesystem::path& log, const std::string& line, DWORD timeoutMs, int times = 1) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        std::ifstream in(log, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        int seen = 0;
        for (size_t at = text.str().find(line + "\n"); at != std::string::npos;
             at = text.str().find(line + "\n", at + 1)) {
            ++seen;
        }
        if (seen >= times) return true;
        if (::GetTickCount64() >= end) return false;
        ::Sleep(50);
    }
}

std::filesystem::path FreshLog(const char* name) {
    const std::filesystem::path log = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(log);
    return log;
}

struct ExpectedElement {
    const char* name;
    const char* role;
    const char* state;
    const char* action;
    RECT clientRect;  // left, top, right, bottom in the window's client area
};

TEST(Accessibility, TheToolListsEveryVisibleControlWithRoleStateAndLocation) {
    const auto log = FreshLog("vantorel_frame_tree.log");
    StartedProcess host = StartHost(L"frame FrameWnd.xml " + log.wstring(), L"FrameWnd");
    const ToolRun run = RunUiAutomation(L"tree FrameWnd");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::vector<ElementLine> tree = ParseElementLines(run.output);
    ASSERT_FALSE(tree.empty()) << run.output;
    EXPECT_EQ(Field(tree[0], "role"), "client");
    EXPECT_EQ(Field(tree[0], "name"), Utf8(L"框架"));
    const RECT client = tree[0].Rect();

    const ExpectedElement expected[] = {
        {"框架窗口", "static text", "read only", "", {10, 5, 200, 25}},
        {"关闭", "push button", "focusable", "Press", {360, 0, 400, 30}},  // the caption strip's: last
        {"开始", "push button", "focused,focusable", "Press", {40, 120, 180, 160}},  // first tab stop
        {"稍后", "push button", "unavailable", "Press", {220, 120, 360, 160}},
        {"说明文字", "static text", "read only", "", {40, 200, 360, 230}},
        {"captionStrip", "grouping", "", "", {0, 0, 400, 30}},
    };
    for (const ExpectedElement& e : expected) {
        const auto element = ElementNamed(tree, e.name);
        ASSERT_TRUE(element) << e.name << "\n" << run.output;
        EXPECT_EQ(element->depth, 2) << e.name;
        EXPECT_EQ(Field(*element, "role"), e.role) << e.name;
        EXPECT_EQ(Field(*element, "state"), e.state) << e.name;
        EXPECT_EQ(Field(*element, "action"), e.action) << e.name;
        const RECT r = element->Rect();
        EXPECT_EQ(r.left - client.left, e.clientRect.left) << e.name;
        EXPECT_EQ(r.top - client.top, e.clientRect.top) << e.name;
        EXPECT_EQ(r.right, e.clientRect.right - e.clientRect.left) << e.name;
        EXPECT_EQ(r.bottom, e.clientRect.bottom - e.clientRect.top) << e.name;
    }
    // The root container and its six children, nothing else.
    EXPECT_EQ(tree.size(), 1u + 1u + 6u) << run.output;

    ASSERT_EQ(RunUiAutomation(L"press FrameWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

TEST(Accessibility, PressingGivesTheSameClickAsTheMouseAndDisabledButtonsRefuse) {
    const auto log = FreshLog("vantorel_frame_press.log");
    StartedProcess host = StartHost(L"frame FrameWnd.xml " + log.wstring(), L"FrameWnd");

    ASSERT_EQ(RunUiAutomation(L"press FrameWnd 开始").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "click startBtn", 30000));

    const ToolRun refused = RunUiAutomation(L"press FrameWnd 稍后");
    EXPECT_EQ(refused.exitCode, 3u) << "a disabled button refuses its action";
    EXPECT_EQ(RunUiAutomation(L"press FrameWnd 说明文字").exitCode, 3u) << "a label has no action";
    EXPECT_EQ(RunUiAutomation(L"press FrameWnd 没有这个").exitCode, 2u);
    EXPECT_EQ(RunUiAutomation(L"tree NoSuchWindowClass").exitCode, 1u);

    // The real mouse, at the place the tree reports.
    const auto start = ElementNamed(ParseElementLines(RunUiAutomation(L"find FrameWnd 开始").output), "开始");
    ASSERT_TRUE(start);
    ASSERT_TRUE(XdotoolClick(*start));
    EXPECT_TRUE(LogShows(log, "click startBtn", 30000, 2)) << "a real click gives the same notification";

    ASSERT_EQ(RunUiAutomation(L"press FrameWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
    EXPECT_FALSE(LogShows(log, "click laterBtn", 0));
}

struct RealControlCase {
    const char* name;
    const char* role;
    const char* value;
    const char* action;
    std::vector<const char*> states;      // states it must have
    std::vector<const char*> notStates;   // states it must not have
};

TEST(Accessibility, RealControlsShowTheirRolesStatesAndValues) {
    const auto log = FreshLog("vantorel_controls_tree.log");
    StartedProcess host = StartHost(L"frame ControlsWnd.xml " + log.wstring(), L"ControlsWnd");
    const ToolRun run = RunUiAutomation(L"tree ControlsWnd");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::vector<ElementLine> tree = ParseElementLines(run.output);

    const RealControlCase cases[] = {
        {"关闭", "push button", "", "Press", {"focusable"}, {"unavailable", "read only"}},
        {"helpBtn", "push button", "", "Press", {}, {}},  // no text, no tool tip: its name
        {"典型安装", "radio button", "", "Check", {"checked"}, {}},
        {"自定义安装", "radio button", "", "Check", {}, {"checked"}},
        {"开机启动", "check button", "", "Check", {}, {"checked"}},
        {"创建快捷方式", "check button", "", "Uncheck", {"checked"}, {}},
        {"共享数据", "check button", "", "Uncheck", {"checked", "unavailable"}, {}},
        {"downloadProgress", "progress bar", "50", "", {"read only"}, {}},
        {"安装目录", "editable text", "C:\\Vantorel", "", {}, {"protected", "read only"}},
        {"口令", "editable text", "", "", {"protected"}, {}},  // a password is never read out
        {"pages", "page tab list", "", "", {}, {}},
        {"firstPage", "property page", "", "", {}, {}},
        {"第一页", "static text", "", "", {"read only"}, {}},
    };
    for (const RealControlCase& c : cases) {
        const auto element = ElementNamed(tree, c.name);
        ASSERT_TRUE(element) << c.name << "\n" << run.output;
        EXPECT_EQ(Field(*element, "role"), c.role) << c.name;
        EXPECT_EQ(Field(*element, "value"), c.value) << c.name;
        EXPECT_EQ(Field(*element, "action"), c.action) << c.name;
        for (const char* state : c.states) EXPECT_TRUE(HasState(*element, state)) << c.name << " " << state;
        for (const char* state : c.notStates) EXPECT_FALSE(HasState(*element, state)) << c.name << " " << state;
    }
    // Only the shown tab page is in the tree; the password never appears anywhere.
    EXPECT_FALSE(ElementNamed(tree, Utf8(L"第二页"))) << run.output;
    EXPECT_EQ(run.output.find("hunter2"), std::string::npos) << run.output;

    ASSERT_EQ(RunUiAutomation(L"press ControlsWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

// Polls the tool until the element shows (or no longer shows) the state.
bool ReachesState(const wchar_t* windowClass, const std::string& name, const std::string& state, bool wanted) {
    return TestSupport::WaitFor(
        [&] {
            const auto element =
                ElementNamed(ParseElementLines(RunUiAutomation(std::wstring(L"tree ") + windowClass).output), name);
            return element && HasState(*element, state) == wanted;
        },
        30);
}

TEST(Accessibility, PressingACheckBoxTogglesItWithTheSameNotificationsAsAClick) {
    const auto log = FreshLog("vantorel_controls_press.log");
    StartedProcess host = StartHost(L"frame ControlsWnd.xml " + log.wstring(), L"ControlsWnd");
    const std::string autoStart = Utf8(L"开机启动");

    ASSERT_EQ(RunUiAutomation(L"press ControlsWnd 开机启动").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "click autoStart\nselectchanged autoStart", 30000));
    EXPECT_TRUE(ReachesState(L"ControlsWnd", autoStart, "checked", true));
    const auto checked = ElementNamed(ParseElementLines(RunUiAutomation(L"find ControlsWnd 开机启动").output), autoStart);
    ASSERT_TRUE(checked);
    EXPECT_EQ(Field(*checked, "action"), "Uncheck");

    // The real mouse on the same box unchecks it, with the same two notifications.
    ASSERT_TRUE(XdotoolClick(*checked));
    EXPECT_TRUE(LogShows(log, "click autoStart\nselectchanged autoStart", 30000, 2));
    EXPECT_TRUE(ReachesState(L"ControlsWnd", autoStart, "checked", false));

    // Checking the other option of the group unchecks the first.
    ASSERT_EQ(RunUiAutomation(L"press ControlsWnd 自定义安装").exitCode, 0u);
    EXPECT_TRUE(ReachesState(L"ControlsWnd", Utf8(L"自定义安装"), "checked", true));
    EXPECT_TRUE(ReachesState(L"ControlsWnd", Utf8(L"典型安装"), "checked", false));

    // A disabled check box refuses and stays as it was.
    EXPECT_EQ(RunUiAutomation(L"press ControlsWnd 共享数据").exitCode, 3u);
    ASSERT_EQ(RunUiAutomation(L"press ControlsWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
    EXPECT_FALSE(LogShows(log, "click shareData", 0));
}

// What a screen reader's user types, or an automation client fills in, reaches the window
// the same way: the box shows it and the window hears "textchanged". Nothing else takes a
// value, and a password box takes one without ever reading it out.
struct ComboItemCase {
    const char* name;
    std::vector<const char*> states;
    std::vector<const char*> notStates;
};

TEST(Accessibility, AComboBoxShowsItsValueAndItemsAndTakesAChoiceByItemValueOrClick) {
    const auto log = FreshLog("vantorel_combo.log");
    StartedProcess host = StartHost(L"frame ComboWnd.xml " + log.wstring(), L"ComboWnd");
    const ToolRun run = RunUiAutomation(L"tree ComboWnd");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::vector<ElementLine> tree = ParseElementLines(run.output);

    // Named by its tool tip: the selected item's text is its value, not its name.
    const auto combo = ElementNamed(tree, Utf8(L"语言"));
    ASSERT_TRUE(combo) << run.output;
    EXPECT_EQ(Field(*combo, "role"), "combo box");
    EXPECT_EQ(Field(*combo, "value"), "English");
    EXPECT_EQ(Field(*combo, "action"), "Open");
    EXPECT_TRUE(HasState(*combo, "collapsed"));
    EXPECT_TRUE(HasState(*combo, "focusable"));
    const ComboItemCase items[] = {
        {"English", {"selectable", "selected", "invisible"}, {}},
        {"简体中文", {"selectable", "invisible"}, {"selected"}},
        {"Deutsch", {"selectable", "invisible"}, {"selected"}},
        {"日本語", {"selectable", "invisible"}, {"selected"}},
    };
    for (const ComboItemCase& c : items) {
        const auto item = ElementNamed(tree, c.name);
        ASSERT_TRUE(item) << c.name << "\n" << run.output;
        EXPECT_EQ(item->depth, combo->depth + 1) << c.name << ": the items are the combo box's children";
        EXPECT_EQ(Field(*item, "role"), "list item") << c.name;
        EXPECT_EQ(Field(*item, "action"), "Select") << c.name;
        for (const char* state : c.states) EXPECT_TRUE(HasState(*item, state)) << c.name << " " << state;
        for (const char* state : c.notStates) EXPECT_FALSE(HasState(*item, state)) << c.name << " " << state;
    }

    // An item's action picks it; a value picks the item of that text; an unknown one is refused.
    ASSERT_EQ(RunUiAutomation(L"press ComboWnd Deutsch").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "itemselect languageCombo 2", 30000));
    ASSERT_EQ(RunUiAutomation(L"set ComboWnd 语言 日本語").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "itemselect languageCombo 3", 30000));
    EXPECT_EQ(RunUiAutomation(L"set ComboWnd 语言 Klingon").exitCode, 3u);
    const auto japanese = ElementNamed(ParseElementLines(RunUiAutomation(L"find ComboWnd 语言").output), Utf8(L"语言"));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(Field(*japanese, "value"), Utf8(L"日本語"));

    // Opened, the items are on the screen where the tree says: a real click on one picks it.
    ASSERT_EQ(RunUiAutomation(L"press ComboWnd 语言").exitCode, 0u);
    ASSERT_TRUE(ReachesState(L"ComboWnd", Utf8(L"语言"), "expanded", true));
    const auto chinese = ElementNamed(ParseElementLines(RunUiAutomation(L"tree ComboWnd").output), Utf8(L"简体中文"));
    ASSERT_TRUE(chinese);
    EXPECT_FALSE(HasState(*chinese, "invisible"));
    EXPECT_GT(chinese->Rect().top, combo->Rect().top + combo->Rect().bottom - 1) << "under the face";
    XdotoolClick(*chinese);
    EXPECT_TRUE(LogShows(log, "itemselect languageCombo 1", 30000));
    EXPECT_TRUE(ReachesState(L"ComboWnd", Utf8(L"语言"), "collapsed", true));

    ASSERT_EQ(RunUiAutomation(L"press ComboWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

TEST(Accessibility, AnEditBoxTakesAValueAsIfItWereTyped) {
    const auto log = FreshLog("vantorel_controls_value.log");
    StartedProcess host = StartHost(L"frame ControlsWnd.xml " + log.wstring(), L"ControlsWnd");

    ASSERT_EQ(RunUiAutomation(L"set ControlsWnd 安装目录 \"D:/新 目录\"").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "textchanged pathEdit", 30000));
    const auto edit = ElementNamed(ParseElementLines(RunUiAutomation(L"find ControlsWnd 安装目录").output), Utf8(L"安装目录"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(Field(*edit, "value"), Utf8(L"D:/新 目录"));

    EXPECT_EQ(RunUiAutomation(L"set ControlsWnd 口令 swordfish").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "textchanged secretEdit", 30000));
    EXPECT_EQ(RunUiAutomation(L"set ControlsWnd 关闭 x").exitCode, 3u) << "a button has no value";
    EXPECT_EQ(RunUiAutomation(L"set ControlsWnd 安装目录").exitCode, 4u) << "no value given";
    ASSERT_EQ(RunUiAutomation(L"press ControlsWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

RECT RectOf(const wchar_t* windowClass, const std::string& name) {
    const auto element = ElementNamed(ParseElementLines(RunUiAutomation(std::wstring(L"tree ") + windowClass).output), name);
    return element ? element->Rect() : RECT{};
}

// Polls the tool until the element's location is offset from before by the drag (the
// window may still be working through the queued moves when xdotool returns); after
// holds the last location seen.
bool LandsAt(const wchar_t* windowClass, const std::string& name, const RECT& before, POINT offset, RECT& after) {
    return TestSupport::WaitFor(
        [&] {
            after = RectOf(windowClass, name);
            return after.left - before.left == offset.x && after.top - before.top == offset.y;
        },
        60);
}

// Given a process, the tool looks only at that process's windows: a prompt of the same
// class that another program (or one that is closing) shows is not the one asked about.
// Given a wait, it gives up only when the wait is over.
TEST(Accessibility, TheToolLooksOnlyAtTheProcessItIsGiven) {
    const auto log = FreshLog("vantorel_frame_process.log");
    StartedProcess host = StartHost(L"frame FrameWnd.xml " + log.wstring(), L"FrameWnd");
    const std::wstring self = L"--process=" + std::to_wstring(::GetCurrentProcessId()) + L" ";
    const std::wstring hosts = L"--process=" + std::to_wstring(host.processId) + L" ";
    EXPECT_EQ(RunUiAutomation(self + L"tree FrameWnd").exitCode, 1u);
    const ULONGLONG before = ::GetTickCount64();
    EXPECT_EQ(RunUiAutomation(self + L"--wait=2 find FrameWnd 开始").exitCode, 1u);
    EXPECT_GE(::GetTickCount64() - before, 2000u) << "gave up before the wait was over";
    EXPECT_EQ(RunUiAutomation(hosts + L"--wait=60 find FrameWnd 开始").exitCode, 0u);
    EXPECT_EQ(RunUiAutomation(L"--colour=red tree FrameWnd").exitCode, 4u) << "an option it does not know";
    ASSERT_EQ(RunUiAutomation(hosts + L"press FrameWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

// A launch of the tool that fails (Wine under load can refuse one) is a failed run that
// names the failing call and error, for a poll to try again; it never escapes the driver
// as an exception without a message.
TEST(Accessibility, AToolThatCannotStartIsAFailedRunNamingTheError) {
    const ToolRun run = TestSupport::RunTool(TestSupport::BinFolder() / L"no_such_tool.exe", L"tree FrameWnd");
    EXPECT_EQ(run.exitCode, TestSupport::kToolNotStarted);
    EXPECT_NE(run.output.find("CreateProcessW failed, error 2"), std::string::npos) << run.output;
}

TEST(Accessibility, DraggingTheCaptionStripMovesTheWindowButNotOverAButton) {
    const auto log = FreshLog("vantorel_frame_drag.log");
    StartedProcess host = StartHost(L"frame FrameWnd.xml " + log.wstring(), L"FrameWnd");
    const std::string title = Utf8(L"框架窗口");
    const RECT before = RectOf(L"FrameWnd", title);
    const POINT grip{before.left + 20, before.top + 10};
    ASSERT_TRUE(TestSupport::XdotoolDrag(grip, {grip.x + 60, grip.y + 40}));
    RECT after{};
    ASSERT_TRUE(LandsAt(L"FrameWnd", title, before, {60, 40}, after))
        << "a label in the strip drags the window; it moved by " << after.left - before.left << ","
        << after.top - before.top;

    // From the close button: the button takes the press; released elsewhere it neither
    // clicks nor moves the window.
    const RECT close = RectOf(L"FrameWnd", Utf8(L"关闭"));
    const POINT onClose{close.left + close.right / 2, close.top + close.bottom / 2};
    ASSERT_TRUE(TestSupport::XdotoolDrag(onClose, {onClose.x - 100, onClose.y + 80}));
    // The tool's next answer comes after the queued input has been handled.
    ASSERT_EQ(RunUiAutomation(L"press FrameWnd 开始").exitCode, 0u);
    EXPECT_TRUE(LogShows(log, "click startBtn", 30000));
    const RECT still = RectOf(L"FrameWnd", title);
    EXPECT_EQ(still.left, after.left);
    EXPECT_EQ(still.top, after.top);
    EXPECT_FALSE(LogShows(log, "click closebtn", 0));
    ASSERT_EQ(RunUiAutomation(L"press FrameWnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 1));
}

struct PromptCase {
    const wchar_t* press;
    DWORD answer;
};

TEST(Accessibility, PromptAnswersByButton) {
    const PromptCase cases[] = {{L"是", 0}, {L"否", 1}, {L"关闭", 2}};
    for (const PromptCase& c : cases) {
        StartedProcess host = StartHost(L"prompt exitTipWnd.xml - -", L"exitTipWnd");
        ASSERT_EQ(RunUiAutomation(std::wstring(L"press exitTipWnd ") + c.press).exitCode, 0u);
        EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + c.answer)) << Utf8(c.press);
    }
}

TEST(Accessibility, PromptAnswersARealClickOnYes) {
    StartedProcess host = StartHost(L"prompt exitTipWnd.xml - -", L"exitTipWnd");
    const auto yes = ElementNamed(ParseElementLines(RunUiAutomation(L"tree exitTipWnd").output), Utf8(L"是"));
    ASSERT_TRUE(yes);
    ASSERT_TRUE(XdotoolClick(*yes));
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 0));
}

TEST(Accessibility, PromptTextsReplaceTheLayoutsOwnUnlessNull) {
    StartedProcess host = StartHost(L"prompt MessageBox1Wnd.xml 下载失败 -", L"MessageBox1Wnd");
    const std::vector<ElementLine> tree = ParseElementLines(RunUiAutomation(L"tree MessageBox1Wnd").output);
    EXPECT_TRUE(ElementNamed(tree, Utf8(L"下载失败"))) << "the caller's text";
    EXPECT_TRUE(ElementNamed(tree, "CAPTION")) << "a null caption keeps the layout's";
    EXPECT_FALSE(ElementNamed(tree, "TEXT"));
    ASSERT_EQ(RunUiAutomation(L"press MessageBox1Wnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 2));
}

struct ShownElement {
    const char* name;
    const char* role;
};

struct ShippedPromptCase {
    const wchar_t* layout;
    const wchar_t* texts;  // the host's TEXT CAPTION arguments
    std::vector<ShownElement> shown;
    std::vector<const char*> absent;
    const wchar_t* press;
    DWORD answer;
};

TEST(Accessibility, TheInstallersOwnPromptsCanBeReadAndAnswered) {
    const ShippedPromptCase cases[] = {
        {L"exitTipWnd.xml", L"- -",
         {{"温馨提示", "static text"}, {"您确定要退出安装吗？", "static text"}, {"是", "push button"},
          {"否", "push button"}, {"关闭", "push button"}},
         {},
         L"是", 0},
        {L"InstalledPathTipWnd.xml", L"被忽略的文字 -",
         {{"检测到计算机中已存在此软件，是否为您更新为最新版本？", "static text"}, {"打开软件", "push button"},
          {"安装最新版本", "push button"}},
         {"被忽略的文字"},
         L"打开软件", 1},
        {L"NetworkTipWnd.xml", L"- -",
         {{"当前网络环境较差，请在网络通畅时进行重试", "static text"}, {"稍后再试", "push button"},
          {"重新安装", "push button"}},
         {},
         L"重新安装", 0},
        {L"MessageBox1Wnd.xml", L"下载失败 提示",
         {{"下载失败", "static text"}, {"提示", "static text"}, {"关闭", "push button"}},
         {"TEXT", "CAPTION"},
         L"关闭", 2},
        {L"MessageBox2Wnd.xml", L"- -",
         {{"TEXT", "static text"}, {"CAPTION", "static text"}},
         {},
         L"关闭", 2},
    };
    for (const ShippedPromptCase& c : cases) {
        const std::wstring layout = c.layout;
        const std::wstring windowClass = layout.substr(0, layout.find(L'.'));
        StartedProcess host = StartHost(L"prompt " + layout + L" " + c.texts, windowClass, kShippedSkinHost);
        const ToolRun run = RunUiAutomation(L"tree " + windowClass);
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        const std::vector<ElementLine> tree = ParseElementLines(run.output);
        for (const ShownElement& e : c.shown) {
            const auto element = ElementNamed(tree, e.name);
            EXPECT_TRUE(element) << Utf8(layout) << ": " << e.name << "\n" << run.output;
            if (element) {
                EXPECT_EQ(Field(*element, "role"), e.role) << Utf8(layout) << ": " << e.name;
            }
        }
        for (const char* name : c.absent) EXPECT_FALSE(ElementNamed(tree, name)) << Utf8(layout) << ": " << name;
        ASSERT_EQ(RunUiAutomation(L"press " + windowClass + L" " + c.press).exitCode, 0u) << Utf8(layout);
        EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + c.answer)) << Utf8(layout);
    }
}

// A package's message can be long: the prompt grows until its text label holds every
// line, and the label's accessible name is the whole text.
TEST(Accessibility, APromptGrowsToHoldALongText) {
    std::wstring text;
    for (int i = 0; i < 12; ++i) text += L"安装程序需要更新系统组件，请关闭其他程序后重试。";
    StartedProcess host = StartHost(L"prompt MessageBox2Wnd.xml " + text + L" 消息", L"MessageBox2Wnd", kShippedSkinHost);
    const ToolRun run = RunUiAutomation(L"tree MessageBox2Wnd");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const auto label = ElementNamed(ParseElementLines(run.output), Utf8(text));
    ASSERT_TRUE(label) << "the whole text is no element's name";
    const RECT box = label->Rect();  // left, top, width, height
    // The fewest lines the text can take: a character of the 16-pixel font at least 12
    // pixels wide, a line at least 14 pixels high. The layout's own label holds 144.
    const LONG lines = static_cast<LONG>(text.size()) * 12 / box.right + 1;
    EXPECT_GE(box.bottom, lines * 14) << "the label is shorter than its text";
    const HWND prompt = ::FindWindowW(L"MessageBox2Wnd", nullptr);
    RECT frame{};
    ::GetWindowRect(prompt, &frame);
    EXPECT_LE(box.top + box.bottom, frame.bottom) << "the label reaches past the prompt";
    ASSERT_EQ(RunUiAutomation(L"press MessageBox2Wnd 关闭").exitCode, 0u);
    EXPECT_EQ(WaitForExit(host, kExitWait), std::optional<DWORD>(kResultBase + 2));
}

TEST(Accessibility, ALayoutThatCannotBeBuiltEndsTheProcessWithExitCode1) {
    auto host = TestSupport::StartProcess(TestSupport::Quoted((TestSupport::BinFolder() / SkinTest::kTestSkinHost).wstring()) +
                                          L" prompt BrokenWnd.xml - -");
    ASSERT_TRUE(host);
    // The failure box is the system's message box, titled "SkinUI".
    HWND box = TestSupport::WaitForWindow(host->processId, L"SkinUI", 60000);
    ASSERT_NE(box, nullptr);
    wchar_t className[64] = {};
    ::GetClassNameW(box, className, 64);
    EXPECT_STREQ(className, L"#32770");
    HWND text = ::FindWindowExW(box, nullptr, L"Static", L"加载资源文件失败");
    if (text == nullptr) text = ::GetDlgItem(box, 0xFFFF);
    wchar_t message[64] = {};
    ::GetWindowTextW(text, message, 64);
    EXPECT_STREQ(message, L"加载资源文件失败");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForExit(*host, kExitWait), std::optional<DWORD>(1));
}

}  // namespace
}  // namespace SkinTest
