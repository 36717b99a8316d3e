// The real installer's usage reporting: the tracker it sets up at launch, what it sends
// when it crashes, and a clean exit when a switch turned reporting off.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/analytics/collector_process.h"
#include "tests/analytics/staged_records.h"
#include "tests/e2e/reporting_program_copy.h"
#include "tests/support/test_processes.h"

namespace {

namespace fs = std::filesystem;
using AnalyticsTests::CollectorProcess;
using E2eTests::ReportingProgramCopy;
using TestSupport::Quoted;

constexpr DWORD kWindowLimitMs = 30000;
constexpr DWORD kExitLimitMs = 60000;

std::string IniValue(const fs::path& file, const char* section, const char* key) {
    char value[256] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), file.string().c_str());
    return value;
}

// Starts the copy, waits for its window and closes it as a user would; the exit code.
std::optional<DWORD> RunAndClose(const ReportingProgramCopy& copy, const std::wstring& switches = L"") {
    auto installer = TestSupport::StartProcess(Quoted(copy.Program().wstring()) + switches);
    if (!installer) return std::nullopt;
    const HWND window = TestSupport::WaitForWindow(installer->processId, L"Vantorel", kWindowLimitMs);
    if (!window) return std::nullopt;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TestSupport::WaitForExit(*installer, kExitLimitMs);
}

TEST(InstallerUsage, LaunchSetsUpOneIdentityThatLaterRunsKeep) {
    CollectorProcess collector;
    const ReportingProgramCopy copy(L"VantorelInstaller.exe", collector.UploadUrl());
    ASSERT_EQ(RunAndClose(copy), std::optional<DWORD>(0));
    const std::string distinctId = IniValue(copy.SettingsFile(), "Base", "DistinctId");
    EXPECT_EQ(distinctId.size(), 36u) << distinctId;
    EXPECT_EQ(IniValue(copy.SettingsFile(), "Base", "URL"), collector.UploadUrl());
    EXPECT_EQ(IniValue(copy.SettingsFile(), "UninstallInfo", "AppName"), "Vantorel.downloader");
    EXPECT_EQ(IniValue(copy.SettingsFile(), "UninstallInfo", "AppVersion"), "1.7.9");
    EXPECT_EQ(IniValue(copy.SettingsFile(), "UninstallInfo", "AppStore"), "VantorelInstaller.exe");

    ASSERT_EQ(RunAndClose(copy), std::optional<DWORD>(0));
    EXPECT_EQ(IniValue(copy.SettingsFile(), "Base", "DistinctId"), distinctId);
    EXPECT_EQ(collector.Uploads().size(), 0u) << "a run that reported nothing sends nothing";
}

TEST(InstallerUsage, ReportingSwitchedOffSendsNothingAndLosesNothing) {
    CollectorProcess collector;
    const ReportingProgramCopy copy(L"VantorelInstaller.exe", collector.UploadUrl());
    // A record an earlier run could not send.
    fs::create_directories(copy.StagingFile().parent_path());
    const std::string staged = R"({"distinct_id":"d","event":"Earlier","properties":{},"time":1,"type":"track"})";
    std::ofstream(copy.StagingFile(), std::ios::binary) << staged << "\n";

    // The tracker is set up before the switch applies and goes down with the process's
    // static objects, after libcurl's clean-up.
    ASSERT_EQ(RunAndClose(copy, L" -isenableappusage=false"), std::optional<DWORD>(0));
    EXPECT_EQ(collector.Uploads().size(), 0u);
    const auto records = AnalyticsTests::ReadStagedRecords(copy.StagingFile());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, staged);
}

// Wine's automatic debugger holds a crashed process for a backtrace and may never let
// go; Windows ends it. For the scope, no debugger can be started, so the system ends it.
class NoCrashDebugger {
public:
    NoCrashDebugger() {
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        wchar_t previous[512] = {};
        DWORD bytes = sizeof(previous);
        hadDebugger_ = ::RegQueryValueExW(key_, L"Debugger", nullptr, nullptr, reinterpret_cast<BYTE*>(previous),
                                          &bytes) == ERROR_SUCCESS;
        previous_ = previous;
        SetDebugger(L"no-such-debugger.exe %ld %ld");
    }
    ~NoCrashDebugger() {
        if (hadDebugger_) SetDebugger(previous_.c_str());
        else ::RegDeleteValueW(key_, L"Debugger");
        ::RegCloseKey(key_);
    }
    NoCrashDebugger(const NoCrashDebugger&) = delete;
    NoCrashDebugger& operator=(const NoCrashDebugger&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";
    void SetDebugger(const wchar_t* command) {
        ::RegSetValueExW(key_, L"Debugger", 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                         static_cast<DWORD>((wcslen(command) + 1) * sizeof(wchar_t)));
    }

    HKEY key_ = nullptr;
    bool hadDebugger_ = false;
    std::wstring previous_;
};

TEST(InstallerUsage, CrashIsReportedAndTheProcessEnds) {
    const NoCrashDebugger noDebugger;
    CollectorProcess collector;
    const ReportingProgramCopy copy(L"VantorelInstaller.exe", collector.UploadUrl());
    auto installer = TestSupport::StartProcess(Quoted(copy.Program().wstring()));
    ASSERT_TRUE(installer);
    ASSERT_NE(TestSupport::WaitForWindow(installer->processId, L"Vantorel", kWindowLimitMs), nullptr);

    // A thread of the installer that starts at an address holding no code: an access
    // violation nobody handles.
    const auto nowhere = reinterpret_cast<LPTHREAD_START_ROUTINE>(static_cast<uintptr_t>(0x10));
    const HANDLE thread = ::CreateRemoteThread(installer->process.Get(), nullptr, 0, nowhere, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ::CloseHandle(thread);

    const std::optional<DWORD> exitCode = TestSupport::WaitForExit(*installer, kExitLimitMs);
    ASSERT_TRUE(exitCode.has_value()) << "the crashed installer did not end";
    EXPECT_NE(*exitCode, 0u);

    std::vector<std::string> events;
    for (const Json::Value& upload : collector.Uploads()) {
        EXPECT_EQ(upload["error"], "");
        for (const Json::Value& record : upload["records"]) {
            const Json::Value& properties = record["properties"];
            events.push_back(record["event"].asString() + ":" +
                             (properties.isMember("qm_task_name") ? properties["qm_task_name"].asString()
                                                                  : properties["app_crashed_reason"].asString()));
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"QmEventTask:崩溃退出", "AppCrashed:崩溃"}));
}

}  // namespace
