/*
 * Launches a skin host program from the binaries folder and blocks until the UI-automation tool
 * reports a window of the given class, throwing if either step fails.
 */
#include "tests/ui/window_host_driver.h"

#include <stdexcept>

#include "tests/support/test_files.h"
#include "tests/support/ui_automation_driver.h"

namespace SkinTest {

TestSupport::StartedProcess StartHost(const std::wstring& arguments, const std::wstring& windowClass,
                                      const wchar_t* program) {
    auto host = TestSupport::StartProcess(TestSupport::Quoted((TestSupport::BinFolder() / program).wstring()) + L" " +
                                          arguments);
    if (!host) throw std::runtime_error("the window host did not start");
    const TestSupport::ToolRun waited = TestSupport::RunUiAutomation(L"wait " + windowClass + L" 60");
    if (waited.exitCode != 0) throw std::runtime_error("the host's window did not appear");
    // The started process is moved out of the optional so the caller owns it.
    return std::move(*host);
}

}  // namespace SkinTest
