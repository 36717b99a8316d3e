#pragma once
// Runs deferred flush steps one after another on one thread of the tracker's own, so a
// slow upload never holds up the thread that tracked the event, and no step can
// outlive the tracker: the destructor finishes the queued steps and joins the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillmark::usage {

class FlushWorker {
public:
    FlushWorker() = default;
    ~FlushWorker();
    FlushWorker(const FlushWorker&) = delete;
    FlushWorker& operator=(const FlushWorker&) = delete;

    // The thread starts with the first step.
    void Post(std::function<void()> step);
    // Runs what is queued, then joins the thread; later posts run on the caller.
    void Stop();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> steps_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillmark::usage
