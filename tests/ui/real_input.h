#pragma once
// Input as a person gives it: through the system's input queue (SendInput) or, to prove
// the whole way from the X server in, through xdotool on the display Wine draws on.
#include <windows.h>

#include <initializer_list>
#include <string>

namespace SkinTest {

// Moves the pointer to a screen point.
bool SendMove(POINT screen);
// Moves the pointer to a screen point and clicks the left button there.
bool SendClick(POINT screen);
// Types the characters as key presses (letters and digits; '\r' is Enter).
bool SendKeys(const std::wstring& keys);
// Presses and releases each virtual key in turn (arrows, Escape, F4 ...).
bool SendVirtualKeys(std::initializer_list<WORD> keys);
// The same click made by xdotool on the X display; false when xdotool cannot be run.
bool XdotoolClick(POINT screen);

}  // namespace SkinTest
