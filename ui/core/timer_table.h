#pragma once
// The per-control timers of one window, each on a native timer of its own. Timer ids
// are private to each control; native ids are handed out as (serial + 1) mod 255 from
// serial 4096, skipping ids still held.
#include <windows.h>

#include <optional>
#include <vector>

namespace SkinUI {

class CControlUI;

class CTimerTable {
public:
    struct Due {
        CControlUI* control;
        UINT id;
    };

    CTimerTable() = default;
    CTimerTable(const CTimerTable&) = delete;
    CTimerTable& operator=(const CTimerTable&) = delete;
    ~CTimerTable() { Clear(); }

    // A running timer is left as it is (false, period unchanged); a killed one is
    // re-armed on its old native id.
    bool Set(HWND hwnd, CControlUI* control, UINT id, UINT elapseMs);
    bool Kill(HWND hwnd, CControlUI* control, UINT id);
    // Every timer of the control stops and is forgotten.
    void KillAll(CControlUI* control);
    // Every timer stops and is forgotten.
    void Clear();
    // The live timer behind a WM_TIMER of the window, if any.
    std::optional<Due> Find(HWND hwnd, UINT_PTR nativeId) const;
    UINT LastNativeId() const noexcept { return static_cast<UINT>(serial_); }

private:
    struct Record {
        CControlUI* control;
        UINT id;
        HWND hwnd;
        UINT nativeId;
        bool killed;
    };

    bool InUse(HWND hwnd, UINT nativeId) const;

    std::vector<Record> records_;
    int serial_ = 4096;
};

}  // namespace SkinUI
