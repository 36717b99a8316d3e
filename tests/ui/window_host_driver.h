#pragma once
// Starts the windows of the test skin shown by SkinWindowHost.exe (or the installer's own
// skin in ShippedSkinHost.exe) for tests that drive them from another process through
// the UI-automation tool (tests/support/ui_automation_driver.h).
#include <string>

#include "tests/support/test_processes.h"

namespace SkinTest {

// SkinWindowHost.exe (the test skin) or ShippedSkinHost.exe (the installer's own skin)
// with the arguments; waits until a window of the class is shown.
inline constexpr wchar_t kTestSkinHost[] = L"SkinWindowHost.exe";
inline constexpr wchar_t kShippedSkinHost[] = L"ShippedSkinHost.exe";
TestSupport::StartedProcess StartHost(const std::wstring& arguments, const std::wstring& windowClass,
                                      const wchar_t* program = kTestSkinHost);

}  // namespace SkinTest
