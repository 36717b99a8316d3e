/*
 * Thread-shared queue of control notifications that wakes the window with at most one pending
 * flush message. Post and RequestFlush set flushPosted_ under the lock and post only when it was
 * clear; TakeNext clears it, and the window thread drains records one call at a time.
 */
#include "ui/core/notification_queue.h"

#include <algorithm>

namespace SkinUI {

void CNotificationQueue::Post(const NotifyEvent& record, bool allowRepeat) {
    bool post;
    {
        std::lock_guard<std::mutex> guard(lock_);
        bool merged = false;
        // Without allowRepeat, the first queued record of the same sender and type takes the new
        // parameters and keeps its place in the queue.
        if (!allowRepeat) {
            for (NotifyEvent& queued : records_) {
                if (queued.sender == record.sender && queued.type == record.type) {
                    queued.wParam = record.wParam;
                    queued.lParam = record.lParam;
                    queued.mouse = record.mouse;
                    queued.timestamp = record.timestamp;
                    merged = true;
                    break;
                }
            }
        }
        if (!merged) records_.push_back(record);
        post = !flushPosted_;
        flushPosted_ = true;
    }
    // PostMessageW runs outside the lock; e.g. three Posts before a flush send a single message.
    if (post) ::PostMessageW(hwnd_, kAsyncNotifyMessage, 0, 0);
}

void CNotificationQueue::RequestFlush() {
    bool post;
    {
        std::lock_guard<std::mutex> guard(lock_);
        post = !flushPosted_;
        flushPosted_ = true;
    }
    if (post) ::PostMessageW(hwnd_, kAsyncNotifyMessage, 0, 0);
}

std::optional<NotifyEvent> CNotificationQueue::TakeNext() {
    std::lock_guard<std::mutex> guard(lock_);
    flushPosted_ = false;
    if (records_.empty()) return std::nullopt;
    NotifyEvent record = std::move(records_.front());
    records_.pop_front();
    return record;
}

void CNotificationQueue::Forget(const CControlUI* sender) {
    std::lock_guard<std::mutex> guard(lock_);
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [sender](const NotifyEvent& queued) { return queued.sender == sender; }),
                   records_.end());
}

void CNotificationQueue::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    records_.clear();
}

}  // namespace SkinUI
