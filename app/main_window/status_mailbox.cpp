#include "app/main_window/status_mailbox.h"

#include <memory>

#include "app/install_run/status_record.h"

void StatusMailbox::Open(HWND window) {
    const std::lock_guard lock(lock_);
    window_ = window;
}

bool StatusMailbox::Post(int32_t code, double value, const wchar_t* text) {
    auto record = std::make_unique<StatusRecord>(StatusRecord{code, value, text != nullptr ? text : L""});
    // Held while posting, so that Close cannot purge the queue between the check and the post.
    const std::lock_guard lock(lock_);
    if (window_ == nullptr) return false;
    if (!::PostMessageW(window_, kStatusMessage, 0, reinterpret_cast<LPARAM>(record.get()))) return false;
    record.release();  // the window frees it when handled, or Close does
    return true;
}

size_t StatusMailbox::Close() {
    HWND window;
    {
        const std::lock_guard lock(lock_);
        window = window_;
        window_ = nullptr;
    }
    if (window == nullptr) return 0;
    size_t freed = 0;
    MSG pending;
    while (::PeekMessageW(&pending, window, kStatusMessage, kStatusMessage, PM_REMOVE)) {
        delete reinterpret_cast<StatusRecord*>(pending.lParam);
        ++freed;
    }
    return freed;
}
