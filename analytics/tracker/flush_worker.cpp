/*
 * Post queues each step and starts the single worker thread on the first one; Run takes steps in
 * order and runs each with the lock released, so a step may itself call Post. Once Stop has run,
 * Post runs steps on the caller's thread.
 */
#include "analytics/tracker/flush_worker.h"

namespace quillmark::usage {

FlushWorker::~FlushWorker() { Stop(); }

void FlushWorker::Post(std::function<void()> step) {
    {
        std::unique_lock lock(lock_);
        if (!stopping_) {
            steps_.push_back(std::move(step));
            if (!thread_.joinable()) thread_ = std::thread(&FlushWorker::Run, this);
            lock.unlock();
            changed_.notify_one();
            return;
        }
    }
    step();
}

void FlushWorker::Stop() {
    std::thread thread;
    {
        const std::lock_guard lock(lock_);
        stopping_ = true;
        thread = std::move(thread_);
    }
    changed_.notify_one();
    if (thread.joinable()) thread.join();
}

void FlushWorker::Run() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !steps_.empty(); });
        // The wait returns only for a step or the stop flag, so an empty queue here means
        // stopping, and steps queued before Stop still run before the thread exits.
        if (steps_.empty()) return;
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        lock.unlock();
        step();
        lock.lock();
    }
}

}  // namespace quillmark::usage
