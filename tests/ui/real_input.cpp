/*
 * Feeds pointer moves, left clicks and key presses through SendInput, and offers a separate click
 * run by xdotool through Wine. Pointer input uses absolute coordinates scaled to 0..65535 across
 * the primary screen. Key presses go out as down/up pairs in one batch. Each function returns true
 * only when every event was accepted, or when xdotool's spawn returns 0.
 */
#include "tests/ui/real_input.h"

#include <string>
#include <vector>

namespace SkinTest {

namespace {

INPUT MoveTo(POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // On a 1024-pixel-wide screen, x 1023 maps to 1023 * 65535 / 1023 = 65535 and x 0 maps to 0.
    input.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// The keys a keyboard sends with the extended prefix; without it they read as the
// number pad's.
bool IsExtendedKey(WORD key) {
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        return true;
    default:
        return false;
    }
}

// Each key down and up again, all in one batch so nothing comes between them.
bool SendKeyPresses(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        // The scan code is filled in from the virtual key as well, for receivers that read it.
        down.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        if (IsExtendedKey(key)) down.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
        // The release copies the press, including any extended flag, and adds KEYEVENTF_KEYUP.
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    // SendInput returns how many events it inserted, so a partly inserted batch counts as failure.
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace

bool SendMove(POINT screen) {
    INPUT input = MoveTo(screen);
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

bool SendClick(POINT screen) {
    // All three events carry the same absolute point: a move, then a left press and a left release
    // there.
    INPUT inputs[3] = {MoveTo(screen)};
    inputs[1] = inputs[0];
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2] = inputs[0];
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    return ::SendInput(3, inputs, sizeof(INPUT)) == 3;
}

bool SendVirtualKeys(std::initializer_list<WORD> keys) {
    return SendKeyPresses(std::vector<WORD>(keys));
}

bool SendKeys(const std::wstring& keys) {
    std::vector<WORD> virtualKeys;
    for (wchar_t c : keys) {
        // Only the low byte of VkKeyScanW, the key itself, is kept. The shift state in the high
        // byte is not sent.
        virtualKeys.push_back(c == L'\r' ? static_cast<WORD>(VK_RETURN) : static_cast<WORD>(LOBYTE(::VkKeyScanW(c))));
    }
    return SendKeyPresses(virtualKeys);
}

bool XdotoolClick(POINT screen) {
    // Wine runs host programs through this ntdll export (its own browser launcher does).
    using Spawn = LONG(__cdecl*)(char* const argv[], int wait);
    // The lookup yields null where ntdll has no such export, and the click then reports false.
    const auto spawn = reinterpret_cast<Spawn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (spawn == nullptr) return false;
    std::string x = std::to_string(screen.x);
    std::string y = std::to_string(screen.y);
    // argv needs writable char arrays, so each word is a local array. The coordinate strings stay
    // alive until spawn returns.
    char program[] = "xdotool";
    char move[] = "mousemove";
    char sync[] = "--sync";
    char click[] = "click";
    char button[] = "1";
    char* const argv[] = {program, move, sync, x.data(), y.data(), click, button, nullptr};
    return spawn(argv, 1) == 0;
}

}  // namespace SkinTest
