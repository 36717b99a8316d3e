// Which folder an install goes to from the custom page, and which folders count as the
// same, with the system's own path functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "app/install_run/failure_reasons.h"
#include "app/install_run/install_run.h"
#include "app/install_run/package_folder_access.h"
#include "tests/support/test_files.h"

namespace {

// IsSameFolder ignores case, a trailing separator and slash direction, but not depth or drive. An
// empty path is never the same as anything, not even another empty path.
TEST(FolderRulesTest, SameFolder) {
    struct Case { std::wstring first; std::wstring second; bool same; };
    const Case cases[] = {
        {L"C:\\Program Files\\Vantorel", L"C:\\Program Files\\Vantorel", true},
        {L"C:\\Program Files\\Vantorel", L"c:\\program files\\VANTOREL", true},
        {L"C:\\Program Files\\Vantorel", L"C:\\Program Files\\Vantorel\\", true},
        {L"C:\\Program Files\\Vantorel", L"C:/Program Files/Vantorel", true},
        {L"C:\\Program Files\\Vantorel", L"C:\\Program Files\\Vantorel\\Vantorel", false},
        {L"C:\\Program Files\\Vantorel", L"C:\\Program Files", false},
        {L"C:\\Program Files\\Vantorel", L"D:\\Program Files\\Vantorel", false},
        {L"C:\\", L"C:\\", true},
        {L"C:\\Program Files\\Vantorel", L"", false},
        {L"", L"", false},
    };
    for (const Case& c : cases) {
        // On failure the message shows the two lengths, for example to spot the trailing-separator
        // case.
        EXPECT_EQ(InstallRun::IsSameFolder(c.first, c.second), c.same) << c.first.size() << " vs " << c.second.size();
    }
}

// When the typed folder is the proposed one or its parent, CustomInstallDir keeps the proposed
// folder. Otherwise it appends the product's subfolder, turns forward slashes into backslashes and
// adds no second separator. For example, "D:/Apps/Tools" becomes "D:\Apps\Tools\" plus the
// subfolder.
TEST(FolderRulesTest, CustomInstallFolder) {
    const std::wstring proposed = L"C:\\Program Files (x86)\\Vantorel";
    struct Case { const char* name; std::wstring typed; std::wstring folder; };
    const Case cases[] = {
        {"proposed folder kept", proposed, proposed},
        {"proposed folder with a trailing separator", proposed + L"\\", proposed},
        {"proposed folder typed with forward slashes", L"C:/Program Files (x86)/Vantorel", proposed},
        {"another folder gets the product's subfolder", L"D:\\Apps", L"D:\\Apps\\Vantorel"},
        {"forward slashes become backslashes", L"D:/Apps/Tools", L"D:\\Apps\\Tools\\Vantorel"},
        {"a trailing separator is not doubled", L"D:\\Apps\\", L"D:\\Apps\\Vantorel"},
        {"a drive root", L"D:\\", L"D:\\Vantorel"},
        {"the parent of the proposed folder", L"C:\\Program Files (x86)", proposed},
        {"Chinese name", L"D:\\软件", L"D:\\软件\\Vantorel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallRun::CustomInstallDir(c.typed, proposed), c.folder) << c.name;
    }
}

// CheckMachine accepts a full path whose folders can be created. It refuses with InvalidFolder an
// empty path, a relative one, or one that needs a folder where a file already exists. The other
// two arguments stay fixed.
TEST(FolderRulesTest, OnlyFullPathsThatCanBeCreatedAreInstallFolders) {
    TestSupport::TempFolder temp;
    const std::wstring file = temp.WriteFile(L"taken", "x").wstring();
    struct Case { const char* name; std::wstring folder; InstallRun::Refusal refusal; };
    const Case cases[] = {
        {"new folder below a temporary one", (temp.Path() / L"a" / L"b").wstring(), InstallRun::Refusal::None},
        {"empty", L"", InstallRun::Refusal::InvalidFolder},
        {"relative", L"Vantorel", InstallRun::Refusal::InvalidFolder},
        {"a file in the way", file + L"\\Vantorel", InstallRun::Refusal::InvalidFolder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallRun::CheckMachine(c.folder, true, L"https://example.com/software/467"), c.refusal) << c.name;
    }
}

// The reason of a failed download says whether the package's folder can be written. The
// pipeline's worker deletes the failed package at the same moment, so the probe must
// not depend on that file: held open by someone else, it says nothing about the folder.
TEST(FolderRulesTest, PackageFolderAccessProbesTheFolderNotThePackage) {
    TestSupport::TempFolder temp;
    const std::wstring package = (temp.Path() / L"__Package_Vantorel.exe").wstring();
    const std::wstring file = temp.WriteFile(L"taken", "x").wstring();
    struct Case { const char* name; std::wstring package; bool heldOpen; const wchar_t* access; };
    const Case cases[] = {
        {"no package left", package, false, FailureReasons::kAccessReadable},
        {"the package held by the worker deleting it", package, true, FailureReasons::kAccessReadable},
        {"a folder that cannot exist", file + L"\\__Package_Vantorel.exe", false,
         FailureReasons::kAccessDenied},
    };
    // Counts the entries in the temp folder before and after each probe. This shows the probe
    // neither leaves a file behind nor removes the package.
    const auto filesInTemp = [&] { return std::distance(std::filesystem::directory_iterator(temp.Path()), {}); };
    for (const Case& c : cases) {
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            // Share mode 0 holds the package exclusively, as the deleting worker might. The probe
            // must still judge the folder readable.
            held = ::CreateFileW(c.package.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        const auto before = filesInTemp();
        // A package path beneath an existing file has a folder that cannot exist, so the probe
        // reports access denied.
        EXPECT_STREQ(InstallRun::PackageFolderAccess(c.package), c.access) << c.name;
        EXPECT_EQ(filesInTemp(), before) << c.name << ": the probe left a file behind or took the package";
        if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    }
}

// "浏览" hands over whatever the folder dialog returns, past the box's maxchar: a folder
// of any length Windows allows gets its subfolder or is refused, and never ends the run.
TEST(FolderRulesTest, LongFoldersAreJoinedOrRefusedNeverFatal) {
    TestSupport::TempFolder temp;
    const std::wstring base = temp.Path().wstring();
    // The lengths straddle MAX_PATH (260) and reach close to the 32767-character limit of extended
    // paths.
    for (const size_t length : {size_t{240}, size_t{251}, size_t{259}, size_t{260}, size_t{300}, size_t{1000},
                                size_t{32000}}) {
        SCOPED_TRACE(length);
        // Names of at most 100 characters, as a file system takes them.
        std::wstring typed = base;
        while (typed.size() < length) typed += L"\\" + std::wstring(std::min<size_t>(100, length - typed.size()), L'v');
        // However long the typed folder, the subfolder must still be appended, not cut off or
        // dropped.
        const std::wstring folder = InstallRun::CustomInstallDir(typed, L"C:\\Program Files (x86)\\Vantorel");
        EXPECT_TRUE(folder == typed + L"\\Vantorel") << "got " << folder.size() << " characters";
        const InstallRun::Refusal refusal = InstallRun::CheckMachine(folder, true, L"https://example.com/software/467");
        // CheckMachine may accept the folder or refuse it with InvalidFolder. Any other refusal,
        // or a crash, fails the case.
        EXPECT_TRUE(refusal == InstallRun::Refusal::InvalidFolder || refusal == InstallRun::Refusal::None);
        // At these lengths too, a folder differs from its parent, and a trailing separator still
        // makes no difference.
        EXPECT_FALSE(InstallRun::IsSameFolder(folder, typed));
        EXPECT_TRUE(InstallRun::IsSameFolder(folder, folder + L"\\"));
    }
}

}  // namespace
