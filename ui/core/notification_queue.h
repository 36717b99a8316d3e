#pragma once
// Notifications waiting for the window's next flush message. This is the one part of a
// window that other threads touch: Post may be called from any thread and touches only
// the queue and the window's message queue; everything else runs on the window's thread.
#include <windows.h>

#include <deque>
#include <mutex>
#include <optional>

#include "ui/core/control_event.h"

namespace SkinUI {

// Posted to flush queued notifications and deferred deletions.
inline constexpr UINT kAsyncNotifyMessage = WM_APP + 1;

class CNotificationQueue {
public:
    void SetWindow(HWND hwnd) noexcept { hwnd_ = hwnd; }

    // Appends the record (without allowRepeat, a queued one of the same sender and type
    // takes the new parameters instead) and posts the flush message unless one is due.
    void Post(const NotifyEvent& record, bool allowRepeat);
    // Posts the flush message unless one is due (deferred deletions need it too).
    void RequestFlush();
    // The next record; clears the "flush due" mark, so records posted while the caller
    // delivers this one get a flush message of their own.
    std::optional<NotifyEvent> TakeNext();
    // Drops every record sent by the control (it is going away).
    void Forget(const CControlUI* sender);
    void Clear();

private:
    std::mutex lock_;
    HWND hwnd_ = nullptr;
    std::deque<NotifyEvent> records_;
    bool flushPosted_ = false;
};

}  // namespace SkinUI
