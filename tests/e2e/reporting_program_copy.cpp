#include "tests/e2e/reporting_program_copy.h"

namespace E2eTests {

namespace fs = std::filesystem;

ReportingProgramCopy::ReportingProgramCopy(const wchar_t* programName, const std::string& usageServerUrl)
    : programName_(programName) {
    fs::copy_file(TestSupport::BinFolder() / programName_, Program());
    folder_.WriteFile(L"QuillmarkInstallerConfig.ini",
                      "[Install]\r\nIsCheckNet=false\r\nUsageServerUrl=" + usageServerUrl + "\r\n");
    folder_.WriteFile(L"Set.ini", "[Install]\r\nQMUsageAnalyticsIni=" + SettingsFile().string() + "\r\n");
}

}  // namespace E2eTests
