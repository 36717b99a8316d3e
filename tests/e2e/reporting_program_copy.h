#pragma once
// A copy of one of the installer's programs in a folder of its own: its configuration
// file sends the usage reports to a test collector and shortens the download waits, and
// a "Set.ini" beside it keeps the analytics files in that folder (inside the user's local
// application data, the only place such a pointer may lead) instead of the usual one.
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace E2eTests {

class ReportingProgramCopy {
public:
    ReportingProgramCopy(const wchar_t* programName, const std::string& usageServerUrl);

    std::filesystem::path Program() const { return folder_.Path() / programName_; }
    // The analytics settings file ("Base" and "UninstallInfo" sections).
    std::filesystem::path SettingsFile() const { return folder_.Path() / L"usage" / L"analytics.ini"; }
    // Where records that could not be sent wait for the next run.
    std::filesystem::path StagingFile() const {
        return folder_.Path() / L"usage" / L"Vantorel.downloader_QMSRecords.txt";
    }

private:
    TestSupport::TempFolder folder_{TestSupport::TempFolder::Under::LocalAppData};
    std::wstring programName_;
};

}  // namespace E2eTests
