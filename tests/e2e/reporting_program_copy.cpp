/*
 * Copies a program from the build's bin folder into a private temporary folder, then writes its
 * installer configuration and a Set.ini beside it that points at the analytics settings file kept
 * in that same folder.
 */
#include "tests/e2e/reporting_program_copy.h"

namespace E2eTests {

namespace fs = std::filesystem;

ReportingProgramCopy::ReportingProgramCopy(const wchar_t* programName, const std::string& usageServerUrl)
    : programName_(programName) {
    fs::copy_file(TestSupport::BinFolder() / programName_, Program());
    // Short download waits: a failed download retries in moments, not seconds.
    folder_.WriteFile(L"QuillmarkInstallerConfig.ini",
                      "[Install]\r\nIsCheckNet=false\r\nUsageServerUrl=" + usageServerUrl +
                          "\r\nDownloadConnectSeconds=30\r\nDownloadStallSeconds=3\r\nDownloadRetryPauseMs=50\r\n"
                          "DownloadPartRetryPauseMs=50\r\nDownloadSystemRetryPauseMs=100\r\n");
    // SettingsFile() lies under folder_, which is created inside local application data.
    folder_.WriteFile(L"Set.ini", "[Install]\r\nQMUsageAnalyticsIni=" + SettingsFile().string() + "\r\n");
}

}  // namespace E2eTests
