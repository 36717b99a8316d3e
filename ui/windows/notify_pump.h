#pragma once
// Routes a notification to the handler a window class registered for its type and
// sender: each class has a table that falls back to its base class's table, and logical
// sub-windows (by virtual-window name) get first refusal.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/control_event.h"

namespace SkinUI {

class CNotifyPump {
public:
    struct Entry {
        std::wstring_view type;
        std::wstring_view controlName;  // empty: any sender
        std::function<void(CNotifyPump&, NotifyEvent&)> handler;
    };
    struct Map {
        const Map* base;
        std::vector<Entry> entries;
    };

    virtual ~CNotifyPump() = default;

    bool AddVirtualWnd(const std::wstring& name, CNotifyPump* pump);
    bool RemoveVirtualWnd(const std::wstring& name);
    void NotifyPump(NotifyEvent& event);

    // An entry whose handler takes the notification's wParam and lParam.
    template <typename Derived>
    static Entry ParamsEntry(std::wstring_view type, std::wstring_view controlName,
                             void (Derived::*handler)(WPARAM, LPARAM)) {
        return {type, controlName, [handler](CNotifyPump& pump, NotifyEvent& event) {
                    (static_cast<Derived&>(pump).*handler)(event.wParam, event.lParam);
                }};
    }

protected:
    virtual const Map& GetNotifyMap() const;

private:
    bool DispatchThroughMaps(NotifyEvent& event);

    std::map<std::wstring, CNotifyPump*> virtualWnds_;  // keys in lower case
};

}  // namespace SkinUI
