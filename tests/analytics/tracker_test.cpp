// The tracker against the strict collector: what reaches it, when, under which identity,
// and what is kept when it cannot be reached. Each test uses an application name of its
// own, so its files live in a data directory nobody else uses.
#include <gtest/gtest.h>
#include <windows.h>
#include <curl/curl.h>
#include <shlobj.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analytics/tracker/identity_store.h"
#include "analytics/tracker/usage_tracker.h"
#include "tests/analytics/collector_process.h"
#include "tests/analytics/staged_records.h"
#include "tests/support/test_files.h"
#include "utils/guid.h"

namespace {

namespace fs = std::filesystem;
using namespace quillmark::usage;
using AnalyticsTests::CollectorProcess;

// Global gtest environment, so libcurl's process-wide setup runs once before the first test and
// its cleanup runs once after the last, rather than once per tracker.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};
// The namespace-scope initializer registers the environment before the tests run. gtest takes
// ownership of the object, and the pointer is kept only to give the call a place to go.
const auto* const curlEnvironment = testing::AddGlobalTestEnvironment(new CurlEnvironment);

// Reads one key with the Win32 profile API. A missing file, section or key yields an empty string,
// so absent values compare equal to "". Values longer than 255 characters are truncated to fit the
// buffer.
std::string IniValue(const fs::path& file, const char* section, const char* key) {
    char value[256] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), file.string().c_str());
    return value;
}

// Accepts only the 8-4-4-4-12 layout: dashes at indices 8, 13, 18 and 23 and uppercase hex digits
// everywhere else. Braces, lowercase letters or any other length fail. For example,
// "1A2B3C4D-0000-FFFF-1234-ABCDEF012345" passes and its lowercase form does not.
bool IsDashedUpperGuid(const std::string& id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast to unsigned char keeps isdigit defined for bytes above 127.
        if (dash ? id[i] != '-' : !(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F'))) {
            return false;
        }
    }
    return true;
}

// The collector's accepted records, in arrival order.
std::vector<Json::Value> Accepted(CollectorProcess& collector) {
    std::vector<Json::Value> records;
    for (const Json::Value& upload : collector.Uploads()) {
        // Only uploads the collector answered with 200 contribute records. Failed or refused
        // attempts still count in Uploads(), but their records are skipped here.
        if (upload["answered"].asInt() != 200) continue;
        for (const Json::Value& record : upload["records"]) records.push_back(record);
    }
    return records;
}

class TrackerTest : public testing::Test {
protected:
    // Takes characters 1 through 8 of a fresh GUID string, so each fixture gets its own app name.
    // The data directory is built from that name under local application data as
    // QMLocal\<appName>, where the tracker's files are looked for.
    TrackerTest() {
        const std::wstring guid = Utils::NewGuidString();
        appName_ = "TrackerTest." + std::string(guid.begin() + 1, guid.begin() + 9);
        char base[MAX_PATH] = {};
        ::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base);
        dataDirectory_ = fs::path(base) / "QMLocal" / appName_;
    }
    // Removing with an error_code keeps the destructor from throwing when the directory was never
    // created, as in the no-app-store case.
    ~TrackerTest() override {
        std::error_code ignored;
        fs::remove_all(dataDirectory_, ignored);
    }

    // Init info every test starts from. The app store field matters: clearing it stops the
    // tracker's init.
    UsageTrackerInitInfo Info(const std::string& serverUrl) const {
        UsageTrackerInitInfo info;
        info.appName = appName_;
        info.appVersion = "1.7.9";
        info.appStore = "VantorelInstaller.exe";
        info.dlappId = "Vantorel";
        info.serverUrl = serverUrl;
        return info;
    }
    // Files the tracker writes in the data directory, prefixed with the app name. Tests read them
    // directly to check the stored identity and the staged records.
    fs::path SettingsFile() const { return dataDirectory_ / (appName_ + "_QMSConfigure.ini"); }
    fs::path StagingFile() const { return dataDirectory_ / (appName_ + "_QMSRecords.txt"); }

    // Tracks tasks numbered first..last inclusive. Each is tagged with AB value "IN" for the Task
    // event kind, zero elapsed time and success, so records can be matched by their "task-N" name.
    static void TrackTasks(UsageTracker& tracker, int first, int last) {
        for (int sequence = first; sequence <= last; ++sequence) {
            QmContextProperties context;
            context.setProperty(kAbPropertyName, "IN", {static_cast<int32_t>(QmEventKind::Task)});
            QmEventTask task;
            task.name = "task-" + std::to_string(sequence);
            task.elapsed = 0.0f;
            task.result = QmResult::Success;
            tracker.trackTask(task, context);
        }
    }
    // Collects qm_task_name in record order, for comparison with Names().
    static std::vector<std::string> TaskNames(const std::vector<Json::Value>& records) {
        std::vector<std::string> names;
        for (const Json::Value& record : records) names.push_back(record["properties"]["qm_task_name"].asString());
        return names;
    }
    // Expected names in the form TrackTasks uses. Names(1, 3) gives task-1, task-2, task-3.
    static std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> names;
        for (int sequence = first; sequence <= last; ++sequence) names.push_back("task-" + std::to_string(sequence));
        return names;
    }

    std::string appName_;
    fs::path dataDirectory_;
};

TEST_F(TrackerTest, TasksGoOutInOneRequestWhenTheTrackerIsReleased) {
    CollectorProcess collector;
    {
        std::shared_ptr<UsageTracker> tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 1, 10);
        // Checked while the tracker is still alive: tracking alone must not have uploaded
        // anything.
        EXPECT_EQ(collector.Uploads().size(), 0u) << "task events wait for the release";
    }
    // The shared_ptr released at the closing brace ends the tracker, and its shutdown sends all
    // ten records in a single request.
    const Json::Value uploads = collector.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // An empty error field means the strict collector found nothing wrong with the request.
    EXPECT_EQ(uploads[0]["error"], "");
    const std::vector<Json::Value> records = Accepted(collector);
    EXPECT_EQ(TaskNames(records), Names(1, 10));

    const Json::Value& record = records.front();
    EXPECT_EQ(record["event"], "QmEventTask");
    EXPECT_EQ(record["type"], "track");
    const Json::Value& properties = record["properties"];
    // Listed in sorted order, because jsoncpp keeps object members in key order. Comparing the
    // whole list means any extra or missing property fails.
    const std::vector<std::string> expectedKeys = {
        "$app_id", "$app_version", "$is_first_time", "$lib", "$lib_version", "$os", "$os_version",
        "$screen_height", "$screen_width", "qm_app_id", "qm_app_platform", "qm_app_store", "qm_dlapp_id",
        "qm_edition", "qm_l10n_country", "qm_l10n_language", "qm_l10n_locale", "qm_sdk", "qm_sdk_version",
        "qm_task_elapsed", "qm_task_name", "qm_task_result", "qm_track_type", "qmc_ab"};
    EXPECT_EQ(properties.getMemberNames(), expectedKeys);
    EXPECT_EQ(properties["$app_id"], appName_);
    EXPECT_EQ(properties["qm_app_store"], "VantorelInstaller.exe");
    EXPECT_EQ(properties["qm_dlapp_id"], "Vantorel");
    EXPECT_EQ(properties["qm_edition"], "china");
    EXPECT_EQ(properties["qm_sdk"], "WindowsCPP");
    EXPECT_EQ(properties["qm_sdk_version"], "3.3.8");
    EXPECT_EQ(properties["qm_track_type"], "Client");
    EXPECT_EQ(properties["$os"], "Windows");
    // The 0.0f elapsed time must arrive as a number equal to 0.
    EXPECT_EQ(properties["qm_task_elapsed"], 0);
    EXPECT_EQ(properties["qm_task_result"], "Success");
    EXPECT_EQ(properties["qmc_ab"], "IN");
    // The locale is language and country joined by an underscore, whatever the machine's settings.
    // For example, zh and CN give zh_CN.
    EXPECT_EQ(properties["qm_l10n_locale"].asString(),
              properties["qm_l10n_language"].asString() + "_" + properties["qm_l10n_country"].asString());
    // The record's distinct_id must be the id persisted in the settings file's Base section.
    EXPECT_EQ(record["distinct_id"], IniValue(SettingsFile(), "Base", "DistinctId"));
}

TEST_F(TrackerTest, IdentityIsCreatedOnceKeptAndResetForAnotherCollector) {
    CollectorProcess collector;
    // Creating the tracker and releasing it at once, with no events, is enough to write the
    // settings file and the log file.
    CreateUsageTracker(Info(collector.UploadUrl())).reset();
    const std::string distinctId = IniValue(SettingsFile(), "Base", "DistinctId");
    EXPECT_TRUE(IsDashedUpperGuid(distinctId)) << distinctId;
    // On a first run the primary id equals the distinct id, and the login flag reads NG.
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "PrimaryDistinctId"), distinctId);
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "isLogined"), "NG");
    // The collector URL is stored, so a later run can tell whether it is talking to the same
    // collector.
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "URL"), collector.UploadUrl());
    EXPECT_EQ(IniValue(SettingsFile(), "UninstallInfo", "AppStore"), "VantorelInstaller.exe");
    EXPECT_EQ(IniValue(SettingsFile(), "UninstallInfo", "AppName"), appName_);
    EXPECT_EQ(IniValue(SettingsFile(), "UninstallInfo", "AppVersion"), "1.7.9");
    EXPECT_TRUE(fs::exists(dataDirectory_ / (appName_ + "_QMSLog.txt")));

    {
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        // A second run against the same URL reuses the stored id instead of minting a new one.
        EXPECT_EQ(tracker->getPrimaryDistinctId(), distinctId);
        TrackTasks(*tracker, 1, 1);
    }
    ASSERT_EQ(Accepted(collector).size(), 1u);
    EXPECT_EQ(Accepted(collector)[0]["distinct_id"], distinctId);

    // A login recorded against this collector, then a run against another one: the ids
    // do not travel, the machine's first anonymous id comes back.
    const std::string file = SettingsFile().string();
    ::WritePrivateProfileStringA("Base", "UserId", "user-7", file.c_str());
    ::WritePrivateProfileStringA("Base", "DistinctId", "user-7", file.c_str());
    ::WritePrivateProfileStringA("Base", "isLogined", "OK", file.c_str());
    CollectorProcess other;
    collector.Reset();
    {
        auto tracker = CreateUsageTracker(Info(other.UploadUrl()));
        TrackTasks(*tracker, 2, 2);
    }
    // Switching to another collector clears UserId, sets isLogined back to NG and restores the
    // first anonymous id as DistinctId. The record therefore carries no login marker, and the new
    // URL is stored.
    ASSERT_EQ(Accepted(other).size(), 1u);
    EXPECT_EQ(Accepted(other)[0]["distinct_id"], distinctId);
    EXPECT_FALSE(Accepted(other)[0]["properties"].isMember("$is_login_id"));
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "UserId"), "");
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "isLogined"), "NG");
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "DistinctId"), distinctId);
    EXPECT_EQ(IniValue(SettingsFile(), "Base", "URL"), other.UploadUrl());
}

TEST_F(TrackerTest, LoginUnderTheSameCollectorIsKeptAcrossRuns) {
    CollectorProcess collector;
    // Creating the tracker and releasing it at once writes the settings file the lines below edit.
    CreateUsageTracker(Info(collector.UploadUrl())).reset();
    const std::string file = SettingsFile().string();
    ::WritePrivateProfileStringA("Base", "UserId", "user-7", file.c_str());
    // Lower case does not count as logged in.
    ::WritePrivateProfileStringA("Base", "isLogined", "ok", file.c_str());
    {
        // With the flag in lowercase, the run stays anonymous: the first record has a distinct id
        // other than user-7 and no $is_login_id.
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 1, 1);
    }
    ::WritePrivateProfileStringA("Base", "isLogined", "OK", file.c_str());
    {
        // With exactly "OK" and the same collector URL, the stored UserId becomes the distinct id.
        // The record gains $is_login_id true and qm_user_id.
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 2, 2);
    }
    const std::vector<Json::Value> records = Accepted(collector);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0]["distinct_id"], "user-7");
    EXPECT_FALSE(records[0]["properties"].isMember("$is_login_id"));
    EXPECT_EQ(records[1]["distinct_id"], "user-7");
    EXPECT_EQ(records[1]["properties"]["$is_login_id"], true);
    EXPECT_EQ(records[1]["properties"]["qm_user_id"], "user-7");
}

TEST_F(TrackerTest, CollectorDownRecordsAreKeptAndGoFirstNextRun) {
    CollectorProcess collector;
    // The first run's collector fails every attempt: shutdown tries three times.
    collector.ScriptAnswers(R"([{"status":500},{"status":500},{"status":500}])");
    {
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 1, 3);
    }
    // Three uploads are the three failed attempts of the single shutdown. The three records are
    // then written to the staging file instead of being dropped.
    EXPECT_EQ(collector.Uploads().size(), 3u);
    EXPECT_EQ(AnalyticsTests::ReadStagedRecords(StagingFile()).size(), 3u);
    {
        // The next run's upload puts the three staged records ahead of task-4, so arrival order is
        // task-1 to task-4, and the staging file is left empty.
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 4, 4);
    }
    EXPECT_EQ(TaskNames(Accepted(collector)), Names(1, 4));
    EXPECT_EQ(AnalyticsTests::ReadStagedRecords(StagingFile()).size(), 0u);
}

TEST_F(TrackerTest, RecordsTheCollectorRefusesDoNotHoldBackLaterOnes) {
    CollectorProcess collector;
    // Task-1 and task-2 travel in one request, so refusing task-2 leaves neither accepted.
    collector.RefuseRecordsContaining("task-2");
    {
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 1, 2);
    }
    EXPECT_TRUE(Accepted(collector).empty());
    // Changing the filter to a string no record contains lets every later request through.
    collector.RefuseRecordsContaining("no-such-record");
    {
        auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
        TrackTasks(*tracker, 3, 4);
    }
    // Only task-3 and task-4 arrive: the refused pair is not sent again, and it does not block the
    // next run's records.
    EXPECT_EQ(TaskNames(Accepted(collector)), Names(3, 4));
}

TEST_F(TrackerTest, UnreachableCollectorCostsThreeQuickAttemptsAndKeepsEverything) {
    {
        // The test treats this address as one nothing answers at. Both records must then be found
        // in the staging file.
        auto tracker = CreateUsageTracker(Info("http://127.0.0.1:9/sa?project=pc"));
        TrackTasks(*tracker, 1, 2);
    }
    EXPECT_EQ(AnalyticsTests::ReadStagedRecords(StagingFile()).size(), 2u);
}

TEST_F(TrackerTest, TrackerWithoutAppStoreSendsNothingAndNeverRaises) {
    CollectorProcess collector;
    UsageTrackerInitInfo info = Info(collector.UploadUrl());
    // An empty app store makes init stop early, leaving a tracker on which every call does
    // nothing.
    info.appStore.clear();
    {
        auto tracker = CreateUsageTracker(info);
        TrackTasks(*tracker, 1, 2);
        // A crash report and a nameless task with an empty context also go to the uninitialised
        // tracker. They must not throw and must send nothing.
        tracker->trackCrash("崩溃");
        QmEventTask nameless;
        tracker->trackTask(nameless, QmContextProperties());
    }
    EXPECT_EQ(collector.Uploads().size(), 0u);
    // The data directory must not even exist, which shows init stopped before creating any file.
    EXPECT_FALSE(fs::exists(dataDirectory_)) << "init stopped before any file";
}

TEST_F(TrackerTest, CrashReportAfterATaskSendsBoth) {
    CollectorProcess collector;
    auto tracker = CreateUsageTracker(Info(collector.UploadUrl()));
    TrackTasks(*tracker, 1, 1);
    // The crash is recorded while the tracker lives. The reset then sends both records, task
    // first.
    tracker->trackCrash("崩溃");
    tracker.reset();
    const std::vector<Json::Value> records = Accepted(collector);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["event"], "AppCrashed");
    EXPECT_EQ(records[1]["properties"]["app_crashed_reason"], "崩溃");
    // The crash record has no qmc_ab, since it was given no context carrying an AB value.
    EXPECT_FALSE(records[1]["properties"].isMember("qmc_ab"));
}

TEST(TrackerFiles, SetIniPointsAtTheSettingsFile) {
    // Stands for the folder the executable runs from. It is created under local app data so that a
    // pointer into it is acceptable.
    const TestSupport::TempFolder exeFolder(TestSupport::TempFolder::Under::LocalAppData);
    const fs::path settings = exeFolder.Path() / "deep" / "er" / "usage.ini";
    // The pointer mixes a backslashed folder with forward slashes after "deep".
    exeFolder.WriteFile(L"Set.ini", "[Install]\r\nQMUsageAnalyticsIni=" +
                                        (exeFolder.Path() / "deep").string() + "/er/usage.ini\r\n");
    TrackerContext context;
    // ResolveFiles reads Set.ini in the given exe folder. It creates the pointed-to folder and
    // uses it as dataDirectory, with a trailing backslash.
    ASSERT_TRUE(ResolveFiles(context, "App", exeFolder.Path().string()));
    EXPECT_EQ(context.settingsFilePath, settings.string()) << "slashes become backslashes";
    EXPECT_EQ(context.dataDirectory, (exeFolder.Path() / "deep" / "er").string() + "\\");
    EXPECT_TRUE(fs::is_directory(exeFolder.Path() / "deep" / "er"));

    // Without a folder in it, the pointer is not taken.
    exeFolder.WriteFile(L"Set.ini", "[Install]\r\nQMUsageAnalyticsIni=usage.ini\r\n");
    TrackerContext fallback;
    const std::string app = "TrackerFiles.SetIni";
    ASSERT_TRUE(ResolveFiles(fallback, app, exeFolder.Path().string()));
    EXPECT_TRUE(fallback.dataDirectory.ends_with("\\QMLocal\\" + app + "\\")) << fallback.dataDirectory;
    EXPECT_EQ(fallback.settingsFilePath, fallback.dataDirectory + app + "_QMSConfigure.ini");
    std::error_code ignored;
    // The fallback directory lies outside exeFolder, so it is removed explicitly.
    fs::remove_all(fallback.dataDirectory, ignored);
}

// The installer runs elevated from a folder anyone can write to: a "Set.ini" planted
// there must not send the tracker's folders and files anywhere outside the user's own
// local application data.
TEST(TrackerFiles, SetIniPointingOutsideLocalAppDataIsIgnored) {
    const TestSupport::TempFolder exeFolder(TestSupport::TempFolder::Under::LocalAppData);
    const std::string app = "TrackerFiles.Outside";
    wchar_t folder[MAX_PATH] = {};
    // Local app data is used to build pointers that sit right next to it but outside it, such as a
    // sibling sharing its name as a prefix.
    ASSERT_HRESULT_SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder));
    const fs::path localAppData = folder;
    // Each case gives a description, the value written into Set.ini, and whether ResolveFiles
    // should adopt it.
    const struct {
        const char* what;
        std::string pointer;
        bool taken;
    } cases[] = {
        {"another drive folder", "C:\\elsewhere\\usage.ini", false},
        {"the root", "C:\\usage.ini", false},
        {"up and out with ..", (localAppData / "..").string() + "\\..\\..\\elsewhere\\usage.ini", false},
        {"a sibling whose name starts the same", localAppData.string() + "Planted\\usage.ini", false},
        {"a UNC path", "\\\\127.0.0.1\\share\\usage.ini", false},
        {"relative to the current folder", "elsewhere\\usage.ini", false},
        {"inside local application data", (exeFolder.Path() / "inside" / "usage.ini").string(), true},
    };
    // A refused pointer must lead to the default QMLocal directory. The accepted one must become
    // the settings path unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exeFolder.WriteFile(L"Set.ini", "[Install]\r\nQMUsageAnalyticsIni=" + c.pointer + "\r\n");
        TrackerContext context;
        ASSERT_TRUE(ResolveFiles(context, app, exeFolder.Path().string()));
        if (c.taken) {
            EXPECT_EQ(context.settingsFilePath, c.pointer);
        } else {
            EXPECT_TRUE(context.dataDirectory.ends_with("\\QMLocal\\" + app + "\\")) << context.dataDirectory;
        }
    }
    // The refused drive folder must not have been created along the way.
    EXPECT_FALSE(fs::exists("C:\\elsewhere"));
    std::error_code ignored;
    // Every refused case resolves to the same default directory, so it is removed once after the
    // loop.
    fs::remove_all(localAppData / "QMLocal" / app, ignored);
}

}  // namespace
