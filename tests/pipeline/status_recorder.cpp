/*
 * Records every status a downloader reports under a mutex and wakes waiters through a condition
 * variable, so tests can block until codes arrive. RunToEnd restarts the downloader until the
 * latest terminal code is not a retry, and the text views turn the recorded events into strings
 * and numbers for assertions.
 */
#include "tests/pipeline/status_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "pipeline/status_callback.h"

namespace PipelineTests {

namespace {
// Success, failure and retry each close one run, so counting them gives the number of finished
// runs.
bool EndsRun(int32_t code) { return code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY; }
}  // namespace

StatusCallback StatusRecorder::Callback() {
    // The lambda captures this, so the recorder must outlive every downloader holding it; null
    // text is stored as empty, and waiters are woken after the lock is released.
    return [this](int32_t code, double value, const wchar_t* text) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            events_.push_back({code, value, text ? text : L""});
        }
        changed_.notify_all();
    };
}

// The caller must hold lock_, since events_ is read here without taking it.
size_t StatusRecorder::CountTerminal() const {
    size_t count = 0;
    for (const StatusEvent& event : events_) count += EndsRun(event.code) ? 1 : 0;
    return count;
}

bool StatusRecorder::RunToEnd(CDownloader& downloader, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t runs = 0;
    for (;;) {
        downloader.Start();
        ++runs;
        std::unique_lock<std::mutex> guard(lock_);
        // Each Start adds one run, so this waits for that run's own terminal code: after a retry
        // and a second Start, runs is 2 and a second terminal code is needed.
        if (!changed_.wait_until(guard, deadline, [&] { return CountTerminal() >= runs; })) return false;
        int32_t last = 0;
        for (const StatusEvent& event : events_) {
            if (EndsRun(event.code)) last = event.code;
        }
        // Only the latest terminal code decides; the lock is released at the end of each pass,
        // before Start is called again.
        if (last != DL_CODE_RETRY) return true;
    }
}

bool StatusRecorder::WaitFor(int32_t code, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] {
        for (const StatusEvent& event : events_) {
            if (event.code == code) return true;
        }
        return false;
    });
}

std::vector<StatusEvent> StatusRecorder::Events() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
}

std::wstring StatusRecorder::Sequence() const {
    std::wstring sequence;
    for (const StatusEvent& event : Events()) {
        if (event.code == DL_CODE_PROGRESS) continue;
        if (!sequence.empty()) sequence += event.code == DL_CODE_START ? L" | " : L" ";
        wchar_t value[32];
        // %g keeps values short, printing 1.0 as 1 and large codes as -2.1467e+09.
        std::swprintf(value, 32, L"%g", event.value);
        sequence += std::to_wstring(event.code) + L"(" + value + L",\"" + event.text + L"\")";
    }
    return sequence;
}

std::vector<double> StatusRecorder::ProgressValues() const {
    std::vector<double> values;
    for (const StatusEvent& event : Events()) {
        if (event.code == DL_CODE_PROGRESS) values.push_back(event.value);
    }
    return values;
}

void ExpectProgressTextsAgree(const StatusRecorder& recorder) {
    for (const StatusEvent& event : recorder.Events()) {
        if (event.code != DL_CODE_PROGRESS) continue;
        const size_t slash = event.text.find(L'/');
        ASSERT_NE(slash, std::wstring::npos) << "progress without byte counts";
        const double received = std::stod(event.text.substr(0, slash));
        const double total = std::stod(event.text.substr(slash + 1));
        // A total of 0 means the size is unknown, so the ratio is not checked.
        if (total > 0) {
            EXPECT_LE(received, total);
            EXPECT_NEAR(received / total, event.value, 0.01);
        }
    }
}

}  // namespace PipelineTests
