#pragma once
// The DPI a window is shown at. Windows 10 knows it per window (and per monitor);
// Windows 7 and 8 only have the one system DPI, which is also the answer there.
#include <windows.h>

namespace SkinUI {

// An owned window (a prompt) follows its owner, so a prompt never opens at another
// scale than the window that asked.
UINT DpiOfWindow(HWND hwnd);

}  // namespace SkinUI
