#pragma once
// Carries the pipeline's status reports from its workers to the window as message 2024
// with a heap StatusRecord. Workers post only while the window is open for them: once
// it closes, nothing more is posted (a post to a window that is going away, or to no
// window at all, would strand the record), and what was queued and never handled is
// freed.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

class StatusMailbox {
public:
    static constexpr UINT kStatusMessage = WM_USER + 1000;  // 2024, a StatusRecord in lParam

    // On the window's thread, once the window exists.
    void Open(HWND window);
    // From any thread. False, with nothing left behind, once the window has closed.
    bool Post(int32_t code, double value, const wchar_t* text);
    // On the window's thread as it is destroyed: no record is posted after this returns.
    // Frees the records still queued and tells how many there were.
    size_t Close();

private:
    std::mutex lock_;
    HWND window_ = nullptr;
};
