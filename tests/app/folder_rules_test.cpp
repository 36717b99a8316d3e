// Which folder an install goes to from the custom page, and which folders count as the
// same, with the system's own path functions.
#include <gtest/gtest.h>

#include <string>

#include "app/install_run/install_run.h"
#include "tests/support/test_files.h"

namespace {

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
        EXPECT_EQ(InstallRun::IsSameFolder(c.first, c.second), c.same) << c.first.size() << " vs " << c.second.size();
    }
}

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

}  // namespace
