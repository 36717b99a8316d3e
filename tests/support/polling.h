#pragma once
// Waiting for something another thread or process brings about. The machines that run
// the tests are often busy, so limits are generous and the condition is polled, never
// replaced by a fixed sleep.
#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Polls the condition every tenth of a second until it holds or the time given has passed.
inline bool WaitFor(const std::function<bool()>& condition, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

}  // namespace TestSupport
