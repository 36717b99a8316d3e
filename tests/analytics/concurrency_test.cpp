/*
 * Runs the SDK from several threads against a live collector. The first test has four adder
 * threads racing a flusher that loops FlushAll, then checks that the collector received every seq
 * exactly once. The second holds one upload open without an answer and checks that a super
 * property, a login and a track all return while it is still pending. Each test calls Sdk::Init on
 * a fresh staging file and calls Shutdown at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "analytics/sdk/sdk.h"
#include "tests/analytics/collector_process.h"
#include "tests/support/test_files.h"

namespace {

using usage_analytics::PropertiesNode;
using usage_analytics::Sdk;

constexpr int kThreads = 4;
constexpr int kRecordsPerThread = 250;  // 1000 in all: below the queue bound, so nothing may drop

TEST(SdkConcurrency, AddingWhileFlushingLosesAndDuplicatesNothing) {
    AnalyticsTests::CollectorProcess collector;
    TestSupport::TempFolder folder;
    ASSERT_TRUE(Sdk::Init((folder.Path() / L"staged.txt").string(), collector.UploadUrl(), "device-1", false));

    std::atomic<int> addersRunning{kThreads};
    std::atomic<bool> flusherStarted{false};
    // The flusher keeps flushing until the last adder is done. flusherStarted is set only after
    // the first FlushAll returns, so records start arriving only once flushing is under way.
    std::thread flusher([&] {
        while (addersRunning > 0) {
            Sdk::FlushAll();
            flusherStarted = true;
        }
    });
    std::vector<std::thread> adders;
    for (int thread = 0; thread < kThreads; ++thread) {
        adders.emplace_back([thread, &addersRunning, &flusherStarted] {
            while (!flusherStarted) std::this_thread::yield();
            for (int i = 0; i < kRecordsPerThread; ++i) {
                PropertiesNode properties;
                // Each thread's values stay apart, so a loss or a duplicate shows up in the
                // multiset. For example, thread 2 at i 7 gives 20007.
                properties.SetNumber("seq", thread * 10000 + i);
                Sdk::Track("Concurrent", properties);
                // Bursts: adders collide with each other, and uploads run between bursts.
                if (i % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            --addersRunning;
        });
    }
    for (std::thread& adder : adders) adder.join();
    flusher.join();
    // This is counted before the final FlushAll, so it holds only uploads made while the adders
    // ran. More than one of them shows that flushing really overlapped adding.
    const auto uploadedWhileAdding = collector.Uploads().size();
    ASSERT_TRUE(Sdk::FlushAll());
    Sdk::Shutdown();

    std::multiset<int> received;
    for (const Json::Value& upload : collector.Uploads()) {
        EXPECT_EQ(upload["error"], "");
        // No upload may exceed 30 records, the batch size, even when many records pile up between
        // flushes.
        EXPECT_LE(upload["records"].size(), 30u);
        for (const Json::Value& record : upload["records"]) received.insert(record["properties"]["seq"].asInt());
    }
    std::multiset<int> expected;
    for (int thread = 0; thread < kThreads; ++thread) {
        for (int i = 0; i < kRecordsPerThread; ++i) expected.insert(thread * 10000 + i);
    }
    // Comparing multisets catches both missing records and records sent twice.
    EXPECT_EQ(received, expected);
    EXPECT_GT(uploadedWhileAdding, 1u);
}

TEST(SdkConcurrency, AnUnansweredUploadHoldsUpNeitherTrackingNorIdentityChanges) {
    AnalyticsTests::CollectorProcess collector;
    TestSupport::TempFolder folder;
    ASSERT_TRUE(Sdk::Init((folder.Path() / L"staged.txt").string(), collector.UploadUrl(), "device-1", false));
    PropertiesNode first;
    first.SetNumber("seq", 1);
    Sdk::Track("Queued", first);

    // The collector takes the upload and never answers: the request runs until its
    // 3-second limit.
    collector.ScriptAnswers(R"([{"status":0}])");
    std::atomic<bool> uploadEnded{false};
    std::thread flusher([&] {
        Sdk::FlushAll();
        uploadEnded = true;
    });
    while (collector.Uploads().size() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // A writer (a login, a super property) and then a track on the UI thread.
    std::thread writer([] {
        PropertiesNode super;
        super.SetString("qm_user_id", "user-7");
        Sdk::RegisterSuperProperties(super);
        Sdk::Login("user-7");
    });
    writer.join();
    // If Login had waited for the held upload, uploadEnded would already be true here.
    EXPECT_FALSE(uploadEnded) << "the identity change waited for the upload";
    PropertiesNode second;
    second.SetNumber("seq", 2);
    EXPECT_TRUE(Sdk::Track("WhileUploading", second));
    EXPECT_FALSE(uploadEnded) << "the track waited for the upload";

    flusher.join();
    ASSERT_TRUE(Sdk::FlushAll());
    Sdk::Shutdown();
    std::multiset<int> received;
    for (const Json::Value& upload : collector.Uploads()) {
        // The unanswered attempt is listed as well. Its record goes again in a later upload, so
        // only uploads answered 200 are counted.
        if (upload["answered"].asInt() != 200) continue;
        for (const Json::Value& record : upload["records"]) received.insert(record["properties"]["seq"].asInt());
    }
    // jsoncpp's asInt on a missing member gives 0, which is how a record without seq enters the
    // set.
    EXPECT_EQ(received, (std::multiset<int>{0, 1, 2})) << "the sign-up record has no seq (0)";
}

}  // namespace
