/*
 * Drives RecordStore against the live collector and against a loopback port with no listener. The
 * tests cover batching into uploads of at most 30 records and the 1024-record bound that drops the
 * oldest. They also cover what stays queued after a failed or timed-out upload, dropping a batch
 * the collector refuses, and the staging file. That file is read once when a store is built and
 * written back by Close. Every record carries a "seq", so ReceivedSequence and Range can compare
 * what was accepted, in order. curl is set up once for the whole test binary.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "analytics/sdk/record_line.h"
#include "analytics/sdk/record_sender.h"
#include "analytics/sdk/record_store.h"
#include "tests/analytics/collector_process.h"
#include "tests/analytics/staged_records.h"
#include "tests/analytics/standard_error_capture.h"
#include "tests/support/test_files.h"

namespace {

using AnalyticsTests::CollectorProcess;
using AnalyticsTests::StandardErrorCapture;
using usage_analytics::RecordStore;
using usage_analytics::utils::ObjectNode;
using usage_analytics::utils::ValueNode;

// curl_global_init must run before any store sends and cleanup after the last test. A global
// environment does each exactly once per process.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};
// The pointer is kept only so that the registration runs during static initialisation; gtest owns
// the environment it is given.
const auto* const curlEnvironment = testing::AddGlobalTestEnvironment(new CurlEnvironment);

ObjectNode Record(int sequence) {
    ObjectNode record;
    record.Set("seq", ValueNode::Int(sequence));
    record.Set("type", ValueNode::String("track"));
    return record;
}

std::string RecordText(int sequence) { return Record(sequence).ToJson(); }

void AddRecords(RecordStore& store, int first, int last) {
    for (int sequence = first; sequence <= last; ++sequence) store.Add(Record(sequence));
}

// The "seq" of every record the collector accepted, in arrival order.
std::vector<int> ReceivedSequence(const Json::Value& uploads) {
    std::vector<int> sequence;
    for (const Json::Value& upload : uploads) {
        // A failed attempt's records come back in a later upload, so counting uploads that were
        // not accepted would list them twice.
        if (upload["answered"].asInt() != 200) continue;
        for (const Json::Value& record : upload["records"]) sequence.push_back(record["seq"].asInt());
    }
    return sequence;
}

// Both ends are included. For example, Range(7, 1030) holds 1024 values.
std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int value = first; value <= last; ++value) values.push_back(value);
    return values;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordStoreTest : public testing::Test {
protected:
    // Each test gets its own staging path inside the fixture's temporary folder.
    std::string StagingFile() const { return (folder_.Path() / L"staged.txt").string(); }

    CollectorProcess collector_;
    TestSupport::TempFolder folder_;
};

TEST_F(RecordStoreTest, UploadIsAGzipBase64FormPostOfTheBatchArray) {
    RecordStore store(collector_.UploadUrl(), StagingFile());
    // Enough varied bytes that the Base64 text holds "+", "/" and padding in practice.
    for (int sequence = 1; sequence <= 45; ++sequence) {
        ObjectNode record = Record(sequence);
        record.Set("text", ValueNode::String("\xE5\xAE\x89\xE8\xA3\x85 " + std::to_string(sequence * 7919)));
        store.Add(record);
    }
    ASSERT_TRUE(store.FlushAll());

    const Json::Value uploads = collector_.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    std::string expectedFirst = "[";
    for (int sequence = 1; sequence <= 30; ++sequence) {
        ObjectNode record = Record(sequence);
        record.Set("text", ValueNode::String("\xE5\xAE\x89\xE8\xA3\x85 " + std::to_string(sequence * 7919)));
        expectedFirst += (sequence > 1 ? "," : "") + record.ToJson();
    }
    expectedFirst += "]";
    for (const Json::Value& upload : uploads) {
        EXPECT_EQ(upload["error"], "") << upload["body"];
        EXPECT_EQ(upload["query"], "project=pc");
        EXPECT_EQ(upload["content_type"], "application/x-www-form-urlencoded");
        EXPECT_EQ(upload["user_agent"], "UsageAnalytics CPP SDK 0.9");
        EXPECT_EQ(upload["gzip"]["xfl"], 2) << "level 9 marks the gzip header as maximum compression";
    }
    // "decoded" is the form field after the collector undoes Base64 and gzip. The first batch must
    // be exactly the JSON array of records 1 to 30, joined by commas with no spaces.
    EXPECT_EQ(uploads[0]["decoded"].asString(), expectedFirst);
    EXPECT_EQ(uploads[0]["records"].size(), 30u);
    EXPECT_EQ(uploads[1]["records"].size(), 15u);
    EXPECT_EQ(ReceivedSequence(uploads), Range(1, 45));
    EXPECT_TRUE(usage_analytics::LastSendSucceeded());
}

TEST_F(RecordStoreTest, QueueKeepsTheNewest1024Records) {
    RecordStore store(collector_.UploadUrl(), StagingFile());
    // 1030 records go into 1024 places, so the six oldest, 1 to 6, are dropped and 7 to 1030
    // arrive.
    AddRecords(store, 1, 1030);
    ASSERT_TRUE(store.FlushAll());
    const Json::Value uploads = collector_.Uploads();
    EXPECT_EQ(uploads.size(), 35u);  // 34 batches of 30 and one of 4
    EXPECT_EQ(ReceivedSequence(uploads), Range(7, 1030));
}

TEST_F(RecordStoreTest, RejectedUploadKeepsItsRecordsForTheNextFlush) {
    const struct {
        const char* answer;
        const char* diagnostic;
    } cases[] = {
        {R"([{"status":500}])", "UsageAnalytics SDK send failed: status 500\n"},
        {R"([{"status":204}])", "UsageAnalytics SDK send failed: \n"},
        {R"([{"status":404}])", "UsageAnalytics SDK send failed: status 404\n"},
    };
    // Each case resets the collector and builds a new store on the same staging file. The previous
    // store is destroyed at the end of the iteration.
    for (const auto& c : cases) {
        collector_.Reset();
        RecordStore store(collector_.UploadUrl(), StagingFile());
        AddRecords(store, 1, 40);
        collector_.ScriptAnswers(c.answer);
        {
            StandardErrorCapture error;
            // A 204 counts as a failure too, but as its expected diagnostic shows, it carries no
            // status text.
            EXPECT_FALSE(store.FlushAll()) << c.answer;
            EXPECT_EQ(error.Text(), c.diagnostic);
        }
        EXPECT_FALSE(usage_analytics::LastSendSucceeded());
        EXPECT_EQ(collector_.Uploads().size(), 1u) << "FlushAll stops at the first failed batch";
        // Once the single scripted answer is used up the collector accepts. All 40 then arrive in
        // order, because the failed batch 1 to 30 went back ahead of 31 to 40.
        ASSERT_TRUE(store.FlushAll());
        EXPECT_EQ(ReceivedSequence(collector_.Uploads()), Range(1, 40)) << c.answer;
    }
}

TEST_F(RecordStoreTest, FailedBatchPutsBackOnlyWhatFitsNewestFirst) {
    RecordStore store(collector_.UploadUrl(), StagingFile());
    AddRecords(store, 1, 30);
    // The batch fails late, after 1000 more records have arrived: only 24 places are left.
    collector_.ScriptAnswers(R"([{"status":500,"delay_ms":1500}])");
    bool flushed = true;
    std::thread flusher([&] {
        StandardErrorCapture error;
        flushed = store.FlushBatch();
    });
    while (collector_.Uploads().size() == 0) ::Sleep(20);
    // Now 1000 of the 1024 places are taken, so only 24 of the failed 30 fit back in. Putting back
    // newest first keeps 7 to 30 and loses 1 to 6, which leaves exactly 7 to 1030.
    AddRecords(store, 31, 1030);
    flusher.join();
    EXPECT_FALSE(flushed);

    ASSERT_TRUE(store.FlushAll());
    EXPECT_EQ(ReceivedSequence(collector_.Uploads()), Range(7, 1030));
}

TEST_F(RecordStoreTest, SilentCollectorCostsOneTimeoutPerAttempt) {
    RecordStore store(collector_.UploadUrl(), StagingFile());
    AddRecords(store, 1, 5);
    // A status of 0 makes the collector take the request and never answer.
    collector_.ScriptAnswers(R"([{"status":0}])");
    const auto started = std::chrono::steady_clock::now();
    {
        StandardErrorCapture error;
        EXPECT_FALSE(store.FlushAll());
        EXPECT_EQ(error.Text(), "UsageAnalytics SDK send failed: Timeout was reached\n");
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // The lower bound shows the whole timeout was waited. The upper bound shows only one attempt
    // ran, since FlushAll stops at the first failed batch.
    EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
    EXPECT_LT(elapsed, std::chrono::seconds(6)) << "bounded by the 3-second request timeout";
    // The five records outlive the timeout and reach the collector on the next flush.
    ASSERT_TRUE(store.FlushAll());
    EXPECT_EQ(ReceivedSequence(collector_.Uploads()), Range(1, 5));
}

TEST_F(RecordStoreTest, UnreachableServerIsAnOrdinaryFailure) {
    // Port 9 on the loopback has no listener: the connection is refused at once.
    RecordStore store("http://127.0.0.1:9/sa?project=pc", StagingFile());
    AddRecords(store, 1, 3);
    StandardErrorCapture error;
    EXPECT_FALSE(store.FlushBatch());
    // rfind at position 0 is a prefix test, because the rest of the line is curl's own error text.
    EXPECT_EQ(error.Text().rfind("UsageAnalytics SDK send failed: ", 0), 0u) << error.Text();
    store.Close();
    // The three unsent records are written back by Close, one JSON line each, ended by "\n".
    EXPECT_EQ(ReadFile(StagingFile()), RecordText(1) + "\n" + RecordText(2) + "\n" + RecordText(3) + "\n");
}

TEST_F(RecordStoreTest, StagedRecordsGoFirstAndTheFileIsEmptied) {
    // Valid lines are mixed here with a line that is no record, a CRLF ending, a blank line and a
    // cut-off object. Only the three valid records may go, and they go ahead of records added
    // later.
    folder_.WriteFile(L"staged.txt", RecordText(-3) + "\n" + "not a record\n" + RecordText(-2) + "\r\n\n" +
                                         RecordText(-1) + "\n" + "{cut off\n");
    RecordStore store(collector_.UploadUrl(), StagingFile());
    AddRecords(store, 1, 2);
    ASSERT_TRUE(store.FlushAll());
    EXPECT_EQ(ReceivedSequence(collector_.Uploads()), (std::vector<int>{-3, -2, -1, 1, 2}));
    // After a fully successful flush nothing is left staged.
    EXPECT_EQ(ReadFile(StagingFile()), "");

    // Loading happens once per store: a file written later is not read again.
    folder_.WriteFile(L"staged.txt", RecordText(-9) + "\n");
    AddRecords(store, 3, 3);
    ASSERT_TRUE(store.FlushAll());
    // -9 never appears, because the file written after construction was not read again.
    EXPECT_EQ(ReceivedSequence(collector_.Uploads()), (std::vector<int>{-3, -2, -1, 1, 2, 3}));
}

TEST_F(RecordStoreTest, StagedLinesThatAreNotJsonObjectsAreDroppedAtLoad) {
    // Each of these starts with "{" and ends with "}", yet no collector can read it; one
    // of them in a batch would have every upload refused for good.
    folder_.WriteFile(L"staged.txt", RecordText(-2) + "\n" +
                                         "{garbage}\n"
                                         "{\"seq\":-9,}\n"
                                         "{\"seq\":-8}{\"seq\":-7}\n"
                                         "{\"text\":\"\xC3\"}\n"
                                         "{\"text\":\"cut\n" +
                                         RecordText(-1) + "\n");
    RecordStore store(collector_.UploadUrl(), StagingFile());
    AddRecords(store, 1, 2);
    ASSERT_TRUE(store.FlushAll());
    const Json::Value uploads = collector_.Uploads();
    for (const Json::Value& upload : uploads) EXPECT_EQ(upload["error"], "") << upload["decoded"];
    // None of the malformed lines reached an upload, so no upload was refused and the valid
    // records still went in order.
    EXPECT_EQ(ReceivedSequence(uploads), (std::vector<int>{-2, -1, 1, 2}));
}

TEST_F(RecordStoreTest, BatchTheCollectorRefusesIsDroppedAndLaterRecordsStillGo) {
    RecordStore store(collector_.UploadUrl(), StagingFile());
    ObjectNode poisoned = Record(1);
    poisoned.Set("text", ValueNode::String("poison-pill"));
    store.Add(poisoned);
    // The marker is registered after the Add and before the flush, so the first batch is answered
    // 400.
    collector_.RefuseRecordsContaining("poison-pill");
    {
        StandardErrorCapture error;
        EXPECT_FALSE(store.FlushAll());
        // Two diagnostics are expected: the failed send, then a notice with the count dropped and
        // the status.
        EXPECT_EQ(error.Text(),
                  "UsageAnalytics SDK send failed: record refused\n"
                  "UsageAnalytics SDK dropped 1 records the server refused (status 400)\n");
    }
    AddRecords(store, 2, 5);
    ASSERT_TRUE(store.FlushAll());
    store.Close();
    EXPECT_EQ(ReceivedSequence(collector_.Uploads()), Range(2, 5));
    // Only two uploads are expected, the refused batch and then records 2 to 5, so the refused
    // batch was not retried.
    EXPECT_EQ(collector_.Uploads().size(), 2u) << "the refused batch was sent once";
    EXPECT_EQ(ReadFile(StagingFile()), "");
}

// The collector presents a self-signed certificate, so the upload has to fail before any request
// reaches it.
TEST(RecordStoreTls, UploadRefusesACollectorWhoseCertificateIsNotTrusted) {
    CollectorProcess collector(CollectorProcess::Scheme::Https);
    TestSupport::TempFolder folder;
    RecordStore store(collector.UploadUrl(), (folder.Path() / L"staged.txt").string());
    AddRecords(store, 1, 3);
    {
        StandardErrorCapture error;
        EXPECT_FALSE(store.FlushAll()) << "the self-signed collector was accepted";
    }
    // Zero logged uploads means the connection ended before the collector handled any request.
    EXPECT_EQ(collector.Uploads().size(), 0u);
    store.Close();
    // The three records that could not go are kept in the staging file by Close.
    EXPECT_EQ(AnalyticsTests::ReadStagedRecords(folder.Path() / L"staged.txt").size(), 3u);
}

TEST(RecordStoreStaging, LoadFillsOnlyTheFreePlacesWithTheNewestStagedRecords) {
    TestSupport::TempFolder folder;
    std::string staged;
    for (int sequence = -5; sequence <= -1; ++sequence) staged += RecordText(sequence) + "\n";
    const auto file = folder.WriteFile(L"staged.txt", staged);

    RecordStore store("http://127.0.0.1:9/sa?project=pc", file.string());
    // 5 staged plus 1022 added makes 1027 for 1024 places. The three oldest staged records, -5 to
    // -3, are gone, leaving -2 and -1 first and then 1 to 1022.
    AddRecords(store, 1, 1022);
    store.Close();

    const auto records = AnalyticsTests::ReadStagedRecords(file);
    ASSERT_EQ(records.size(), 1024u);
    EXPECT_EQ(records[0].text, RecordText(-2));
    EXPECT_EQ(records[1].text, RecordText(-1));
    EXPECT_EQ(records[2].text, RecordText(1));
    EXPECT_EQ(records.back().text, RecordText(1022));
}

std::vector<int> StagedSequence(const std::vector<AnalyticsTests::StagedRecord>& records) {
    std::vector<int> sequence;
    for (const auto& record : records) sequence.push_back(record.json["seq"].asInt());
    return sequence;
}

// A record of exactly `bytes` bytes of JSON.
std::string PaddedRecordText(int sequence, size_t bytes) {
    // The head for seq -3 is 17 bytes and the tail 2, so a record of kMaxRecordBytes gets
    // kMaxRecordBytes - 19 padding bytes. bytes must be at least the head and tail together.
    const std::string head = "{\"seq\":" + std::to_string(sequence) + ",\"pad\":\"";
    const std::string tail = "\"}";
    return head + std::string(bytes - head.size() - tail.size(), 'a') + tail;
}

// No record the store takes is longer than its limit, so a longer staged line is
// something else (a planted or damaged file) and is skipped as it streams past.
TEST(RecordStoreStaging, LinesLongerThanTheLargestRecordAreDroppedAtLoad) {
    constexpr size_t kLimit = usage_analytics::kMaxRecordBytes;
    TestSupport::TempFolder folder;
    const std::string longest = PaddedRecordText(-3, kLimit);
    // The lines are: a short record, one byte over the limit with a CRLF ending, exactly at the
    // limit, four times the limit plus 7, and a short record.
    const auto file = folder.WriteFile(L"staged.txt", RecordText(-5) + "\n" + PaddedRecordText(-4, kLimit + 1) +
                                                          "\r\n" + longest + "\n" +
                                                          PaddedRecordText(-2, 4 * kLimit + 7) + "\n" +
                                                          RecordText(-1) + "\n");
    RecordStore store("http://127.0.0.1:9/sa?project=pc", file.string());
    store.Close();

    const auto records = AnalyticsTests::ReadStagedRecords(file);
    EXPECT_EQ(StagedSequence(records), (std::vector<int>{-5, -3, -1}));
    // The line exactly at the limit survives byte for byte, while both longer ones are dropped.
    EXPECT_TRUE(records.size() == 3 && records[1].text == longest);
}

TEST(RecordStoreStaging, ARecordLongerThanTheLimitIsNotTaken) {
    TestSupport::TempFolder folder;
    const std::string file = (folder.Path() / L"staged.txt").string();
    RecordStore store("http://127.0.0.1:9/sa?project=pc", file);
    ObjectNode large = Record(2);
    // The padding alone is kMaxRecordBytes long, so the whole record is over the limit.
    large.Set("pad", ValueNode::String(std::string(usage_analytics::kMaxRecordBytes, 'a')));
    StandardErrorCapture errors;
    store.Add(Record(1));
    store.Add(large);
    store.Add(Record(3));
    store.Close();
    // The refusal is reported on standard error, and the records on either side of it are still
    // staged.
    EXPECT_NE(errors.Text().find("too long"), std::string::npos) << errors.Text();

    EXPECT_EQ(StagedSequence(AnalyticsTests::ReadStagedRecords(file)), (std::vector<int>{1, 3}));
}

TEST(RecordStoreStaging, StagingPathThatIsAFolderSavesNothingAndLeavesNoDebris) {
    TestSupport::TempFolder folder;
    {
        // Using the folder itself as the staging path makes every save fail.
        RecordStore store("http://127.0.0.1:9/sa?project=pc", folder.Path().string());
        AddRecords(store, 1, 3);
        store.Close();
        store.Add(Record(4));  // after Close the store ignores further use
        // After Close, FlushAll reports failure instead of sending.
        EXPECT_FALSE(store.FlushAll());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // The folder stays empty, and no "<path>.partial" is left beside it.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().string() + ".partial"));
}

}  // namespace
