// The pipeline's workers post their reports while the window may be going away: every
// record is handled, freed when the window closes, or refused at the post; none is left
// in a queue nobody reads (a post to a window being destroyed, or to no window at all,
// which becomes a message of the posting thread).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/install_run/status_record.h"
#include "app/main_window/status_mailbox.h"

namespace {

TEST(StatusMailbox, EveryRecordIsHandledFreedOrRefusedWhileTheWindowCloses) {
    constexpr int kWorkers = 4;
    constexpr int kHandledBeforeClosing = 3000;
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    StatusMailbox mailbox;
    mailbox.Open(window);

    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            while (!go) std::this_thread::yield();
            // Until refused: once the window has closed, or its queue is full.
            for (int i = 0;; ++i) {
                ++posted;
                if (!mailbox.Post(1002, i, L"1/2")) {
                    ++refused;
                    break;
                }
            }
            // A record that became a message of this thread would stay here for ever.
            MSG stray;
            EXPECT_FALSE(::PeekMessageW(&stray, nullptr, StatusMailbox::kStatusMessage,
                                        StatusMailbox::kStatusMessage, PM_REMOVE));
        });
    }
    go = true;
    int handled = 0;
    // The window handles reports for a while, then closes with workers still posting.
    while (handled < kHandledBeforeClosing) {
        MSG message;
        if (::PeekMessageW(&message, window, StatusMailbox::kStatusMessage, StatusMailbox::kStatusMessage, PM_REMOVE)) {
            delete reinterpret_cast<StatusRecord*>(message.lParam);
            ++handled;
        } else {
            std::this_thread::yield();
        }
    }
    const size_t freed = mailbox.Close();
    ::DestroyWindow(window);
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(handled + static_cast<int>(freed) + refused.load(), posted.load());
    EXPECT_FALSE(mailbox.Post(1002, 0, L"")) << "a closed mailbox takes no more";
}

}  // namespace
