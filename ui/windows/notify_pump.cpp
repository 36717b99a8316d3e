/*
 * Dispatches notifications through per-class handler tables. NotifyPump first offers an event that
 * names a virtual window to the pump registered under that name, matched case-insensitively. If no
 * such pump exists, or it has no matching entry, this object's own table chain from GetNotifyMap
 * is used. Registered pumps are held as raw pointers, so each must outlive its registration.
 */
#include "ui/windows/notify_pump.h"

#include <cwctype>

#include "ui/core/control.h"

namespace SkinUI {
namespace {

// Virtual window names are stored and looked up under this lowered key, which makes the match
// case-insensitive.
std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

const CNotifyPump::Map& CNotifyPump::GetNotifyMap() const {
    // A table with no entries and no base, for classes that register no handlers.
    static const Map empty{nullptr, {}};
    return empty;
}

bool CNotifyPump::AddVirtualWnd(const std::wstring& name, CNotifyPump* pump) {
    if (pump == nullptr || name.empty()) return false;
    // A name that is already registered keeps its first pump, and the call returns false.
    return virtualWnds_.emplace(Lowered(name), pump).second;
}

bool CNotifyPump::RemoveVirtualWnd(const std::wstring& name) {
    return virtualWnds_.erase(Lowered(name)) != 0;
}

void CNotifyPump::NotifyPump(NotifyEvent& event) {
    if (!event.virtualWnd.empty()) {
        const auto found = virtualWnds_.find(Lowered(event.virtualWnd));
        // A sub-window without a matching entry lets the event fall through to this object's own
        // tables.
        if (found != virtualWnds_.end() && found->second->DispatchThroughMaps(event)) return;
    }
    DispatchThroughMaps(event);
}

bool CNotifyPump::DispatchThroughMaps(NotifyEvent& event) {
    const std::wstring senderName = event.sender != nullptr ? event.sender->GetName() : std::wstring();
    // Walks from the most derived table to its bases, and the first table with a match handles the
    // event, so a derived entry hides a base entry of the same type.
    for (const Map* map = &GetNotifyMap(); map != nullptr; map = map->base) {
        const Entry* chosen = nullptr;
        for (const Entry& entry : map->entries) {
            if (entry.type != event.type) continue;
            if (!entry.controlName.empty()) {
                if (entry.controlName == senderName) {
                    chosen = &entry;
                    break;
                }
            } else {
                chosen = &entry;  // the last catch-all entry wins unless a named one matches
            }
        }
        if (chosen != nullptr) {
            chosen->handler(*this, event);
            return true;
        }
    }
    return false;
}

}  // namespace SkinUI
