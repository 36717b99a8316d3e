#pragma once
// How a painted control presents itself to screen readers and automation tools: its
// role, name, state and default action, decided from plain facts about the control.
#include <cstdint>
#include <string>
#include <string_view>

namespace SkinUI {

// What the control is, as far as the framework's classes tell.
struct ControlFacts {
    bool isButton = false;      // any push-button class (and its derived classes)
    bool isOption = false;      // a selectable option
    bool isCheckBox = false;
    bool inOptionGroup = false; // an option that belongs to a group
    bool isProgress = false;
    bool isEdit = false;
    bool isCombo = false;       // a drop-down list box; its items are its children
    bool isListItem = false;    // an item of a combo box's list
    bool expanded = false;      // a combo box whose list is open
    bool inClosedList = false;  // an item whose list is closed: not on the screen
    bool isPassword = false;
    bool readOnly = false;      // an edit box that takes no input
    bool isLabel = false;       // plain text (not the buttons or edit boxes derived from it)
    bool isTabLayout = false;
    bool isContainer = false;
    bool isTabPage = false;     // a direct child of a tab layout
    bool hasPicture = false;
    bool selected = false;
    bool enabled = true;
    bool visible = true;
    bool focused = false;
    bool tabStop = false;
};

// The MSAA role and state numbers (ROLE_SYSTEM_*, STATE_SYSTEM_*), kept here so that the
// decisions stay free of Windows headers.
enum class AccessibleRole : int32_t {
    Client = 0x0A,
    Grouping = 0x14,
    PropertyPage = 0x26,
    Graphic = 0x28,
    StaticText = 0x29,
    EditableText = 0x2A,
    PushButton = 0x2B,
    CheckButton = 0x2C,
    RadioButton = 0x2D,
    ProgressBar = 0x30,
    ComboBox = 0x2E,
    ListItem = 0x22,
    Whitespace = 0x3B,
    PageTabList = 0x3C,
};

namespace AccessibleState {
inline constexpr uint32_t kUnavailable = 0x1;
inline constexpr uint32_t kSelected = 0x2;
inline constexpr uint32_t kExpanded = 0x200;
inline constexpr uint32_t kCollapsed = 0x400;
inline constexpr uint32_t kSelectable = 0x200000;
inline constexpr uint32_t kFocused = 0x4;
inline constexpr uint32_t kChecked = 0x10;
inline constexpr uint32_t kReadOnly = 0x40;
inline constexpr uint32_t kInvisible = 0x8000;
inline constexpr uint32_t kProtected = 0x20000000;
inline constexpr uint32_t kFocusable = 0x100000;
}  // namespace AccessibleState

AccessibleRole RoleOf(const ControlFacts& facts);
uint32_t StateOf(const ControlFacts& facts);
// "Press", "Check", "Uncheck", "Open", "Close", "Select", or empty when the control has
// no action.
std::wstring_view DefaultActionOf(const ControlFacts& facts);
// The control's text; for an edit box or a combo box (whose text is their value) and a
// control without text, its tool tip, else its markup name.
std::wstring AccessibleNameOf(const ControlFacts& facts, const std::wstring& text, const std::wstring& toolTip,
                              const std::wstring& controlName);

}  // namespace SkinUI
