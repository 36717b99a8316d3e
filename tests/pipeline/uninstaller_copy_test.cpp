/*
 * Tests how an installation's uninstaller entry is copied into a run folder under
 * kUninstallerCopyName, and how UnInstaller then runs that copy. PrepareUninstallerCopy returns
 * both the path to run and the folder the entry came from. The tests feed those two values
 * straight into UnInstaller, so a copy that failed reaches the remover as an empty path. They
 * check the copy's contents, the statuses the remover reports, and whether the old folder ends up
 * empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/uninstaller.h"
#include "pipeline/uninstaller_copy.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/pipeline/runner_status_recorder.h"
#include "tests/support/test_files.h"

namespace {

TEST(UninstallerCopy, CopiesOverAnEarlierCopyAndNamesTheOldFolder) {
    TestSupport::TempFolder folder;
    TestSupport::TempFolder runFolder;
    const auto copyPath = runFolder.Path() / kUninstallerCopyName;
    std::filesystem::create_directories(folder.Path() / L"Old");
    const auto entry = folder.WriteFile(L"Old\\uninst.ep", "the old uninstaller");
    // The fixture sitting at copyPath must be overwritten: the final ReadFile proves the new copy
    // replaced it rather than the earlier one being kept.
    FixtureScripts::Write(L"fake_uninstaller.exe", copyPath, "line State=Fail\n");  // an earlier attempt's copy

    const UninstallerCopy copy = PrepareUninstallerCopy(entry.wstring(), runFolder.Path().wstring());
    EXPECT_EQ(copy.copyPath, copyPath.wstring());
    // oldFolder is the parent of the entry path, not the run folder.
    EXPECT_EQ(copy.oldFolder, (folder.Path() / L"Old").wstring());
    EXPECT_EQ(FixtureScripts::ReadFile(copyPath), "the old uninstaller");
}

// A stale copy from an earlier run must not stand in for an uninstaller that could
// not be copied.
TEST(UninstallerCopy, AFailedCopyLeavesNoPathToRun) {
    TestSupport::TempFolder folder;
    TestSupport::TempFolder runFolder;
    FixtureScripts::Write(L"fake_uninstaller.exe", runFolder.Path() / kUninstallerCopyName, "line State=Success\n");
    const UninstallerCopy copy =
        PrepareUninstallerCopy((folder.Path() / L"Old" / L"uninst.ep").wstring(), runFolder.Path().wstring());
    // The source was never created, so copyPath is empty, yet oldFolder is still taken from the
    // entry's parent path.
    EXPECT_EQ(copy.copyPath, L"");
    EXPECT_EQ(copy.oldFolder, (folder.Path() / L"Old").wstring());

    StatusRecorder recorder;
    // Given an empty path, the remover reports exactly one status, 5004 at 1.0, instead of running
    // the stale fixture written above, whose script would have reported success.
    UnInstaller remover(recorder.Callback(), copy.copyPath, copy.oldFolder);
    remover.StartRemoval();
    // The 60000 ms bound turns a hung worker into a test failure instead of a blocked run.
    ASSERT_TRUE(remover.WaitForWorker(60000));
    EXPECT_EQ(recorder.Records(), (std::vector<Status>{{5004, 1.0, L"可执行卸载文件不存在"}}));
}

TEST(UninstallerCopy, TheCopyRemovesTheOldInstallation) {
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / L"Old Vantorel");
    folder.WriteFile(L"Old Vantorel\\Vantorel.exe", "product");
    folder.WriteFile(L"Old Vantorel\\config.ini", "[Install]\r\n");
    // The expected records carry the script's 0.5 progress between a first 5002 at 0.0 and a
    // closing 5003.
    const auto entry = FixtureScripts::Write(L"fake_uninstaller.exe", folder.Path() / L"Old Vantorel" / L"uninst.ep",
                                             "line Progress=0.5\nremove\nline State=Success\n");

    TestSupport::TempFolder runFolder;
    // The copy lives in a separate run folder, so Old Vantorel can end up fully empty, entry
    // included, while the copy that runs stays outside it.
    const UninstallerCopy copy = PrepareUninstallerCopy(entry.wstring(), runFolder.Path().wstring());
    StatusRecorder recorder;
    UnInstaller remover(recorder.Callback(), copy.copyPath, copy.oldFolder);
    remover.StartRemoval();
    ASSERT_TRUE(remover.WaitForWorker(60000));
    EXPECT_EQ(recorder.Records(), (std::vector<Status>{{5002, 0.0, L""}, {5002, 0.5, L""}, {5003, 0.0, L""}}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / L"Old Vantorel"));
}

}  // namespace
