/*
 * Maps controls' timers onto Windows timer ids per window. Set either re-arms a killed record in
 * place or takes a fresh native id from a rolling serial. Kill stops the Windows timer but keeps
 * the record and its native id, and Find turns a native id back into the control and its own id.
 * KillAll and Clear stop whatever is running and drop the records.
 */
#include "ui/core/timer_table.h"

#include <algorithm>

namespace SkinUI {
namespace {

// Timer ids handed to Windows wrap below this value.
constexpr int kNativeIdRange = 255;

}  // namespace

bool CTimerTable::Set(HWND hwnd, CControlUI* control, UINT id, UINT elapseMs) {
    for (Record& timer : records_) {
        if (timer.control == control && timer.hwnd == hwnd && timer.id == id) {
            if (!timer.killed) return false;  // running: the period stays as it was
            if (::SetTimer(hwnd, timer.nativeId, elapseMs, nullptr) == 0) return false;
            timer.killed = false;
            return true;
        }
    }
    // After the wrap, ids of timers still held (running, or killed and kept for
    // re-arming) are skipped: two records on one native id would mix their ticks.
    std::optional<UINT> nativeId;
    for (int tried = 0; tried < kNativeIdRange && !nativeId; ++tried) {
        // Ids cycle through 0 to 254, and each search starts just after the last id handed out.
        serial_ = (serial_ + 1) % kNativeIdRange;
        if (!InUse(hwnd, static_cast<UINT>(serial_))) nativeId = static_cast<UINT>(serial_);
    }
    // All 255 ids on this window are held, so the timer is refused.
    if (!nativeId) return false;
    if (::SetTimer(hwnd, *nativeId, elapseMs, nullptr) == 0) return false;
    // A record is added only after SetTimer has succeeded.
    records_.push_back({control, id, hwnd, *nativeId, false});
    return true;
}

bool CTimerTable::Kill(HWND hwnd, CControlUI* control, UINT id) {
    for (Record& timer : records_) {
        // Only a running record matches, so a second Kill of the same timer returns false.
        if (timer.control == control && timer.hwnd == hwnd && timer.id == id && !timer.killed) {
            ::KillTimer(timer.hwnd, timer.nativeId);
            timer.killed = true;
            return true;
        }
    }
    return false;
}

void CTimerTable::KillAll(CControlUI* control) {
    for (const Record& timer : records_) {
        if (timer.control == control && !timer.killed) ::KillTimer(timer.hwnd, timer.nativeId);
    }
    // Killed records are dropped too, which frees their native ids for reuse.
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [control](const Record& timer) { return timer.control == control; }),
                   records_.end());
}

void CTimerTable::Clear() {
    for (const Record& timer : records_) {
        if (!timer.killed) ::KillTimer(timer.hwnd, timer.nativeId);
    }
    records_.clear();
}

std::optional<CTimerTable::Due> CTimerTable::Find(HWND hwnd, UINT_PTR nativeId) const {
    for (const Record& timer : records_) {
        // Killed records are skipped, so a late tick for a stopped timer finds nothing.
        if (timer.hwnd == hwnd && timer.nativeId == nativeId && !timer.killed) return Due{timer.control, timer.id};
    }
    return std::nullopt;
}

bool CTimerTable::InUse(HWND hwnd, UINT nativeId) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const Record& timer) { return timer.hwnd == hwnd && timer.nativeId == nativeId; });
}

}  // namespace SkinUI
