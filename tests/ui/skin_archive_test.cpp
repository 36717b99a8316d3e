/*
 * Tests SkinArchive's opening, entry list and name lookup on fixture 7z files. Also tests
 * ReadSkinFile reading from an in-memory archive, a folder or an archive file, with its error
 * texts and size limits. Further checks confirm that archives given as memory or as an executable
 * resource are opened once and then reused, and that the resource path gets a trailing separator.
 * ReadSkinFileTest inherits SkinSettingsTest, whose UseMemoryArchive and UseFolder choose the
 * source before the reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/ui/skin_fixture.h"
#include "ui/core/skin_archive.h"
#include "ui/core/skin_resources.h"

namespace {

using SkinTest::FixtureFolder;
using SkinTest::ReadBytes;
using SkinUI::ReadSkinFile;
using SkinUI::SkinArchive;

// Each wide character is truncated to a char, which is enough for trace text.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The whole file is read into memory and opened from there. The result is null when it does not
// open.
std::unique_ptr<SkinArchive> OpenFixture(const wchar_t* file) {
    const std::vector<uint8_t> bytes = ReadBytes(FixtureFolder() / file);
    return SkinArchive::Open(bytes.data(), bytes.size());
}

TEST(SkinArchive, UnpacksEveryFileEntryOfASolidArchive) {
    const auto archive = OpenFixture(L"skin.7z");
    ASSERT_NE(archive, nullptr);
    // Folders are not entries: one entry per file of the fixture tree, however many
    // files the tests put there.
    size_t files = 0;
    // Only regular files are counted, since the archive holds no folder entries.
    for (const auto& item : std::filesystem::recursive_directory_iterator(FixtureFolder() / L"skin")) {
        if (item.is_regular_file()) ++files;
    }
    EXPECT_EQ(archive->Entries().size(), files);
    for (const auto& entry : archive->Entries()) {
        SCOPED_TRACE(Narrow(entry.name));
        // nameLength counts one more than the characters: mainWnd.xml has 11 characters and gives
        // 12.
        EXPECT_EQ(entry.nameLength, static_cast<int32_t>(entry.name.size()) + 1);
        const std::vector<uint8_t> file = ReadBytes(FixtureFolder() / L"skin" / entry.name);
        EXPECT_EQ(entry.size, file.size());
        // Entries above kMaxSkinFileBytes keep no data.
        if (entry.size > SkinUI::kMaxSkinFileBytes) {
            EXPECT_TRUE(entry.data.empty());  // never readable, so never kept
        } else {
            EXPECT_EQ(std::vector<uint8_t>(entry.data.begin(), entry.data.end()), file);
        }
    }
}

// Unpacking stays within one memory budget: an archive that unpacks beyond it fails to
// open, cleanly, and never takes the process down.
TEST(SkinArchive, UnpackingBeyondTheMemoryBudgetFailsCleanly) {
    // The fixture is under 1 MiB but must still fail to open. The third call shows the budget is
    // an argument: at 1 << 20 bytes even the normal skin fails.
    const std::vector<uint8_t> bomb = ReadBytes(FixtureFolder() / L"bomb.7z");
    ASSERT_LT(bomb.size(), 1u << 20);
    EXPECT_EQ(SkinArchive::Open(bomb.data(), bomb.size()), nullptr);
    const std::vector<uint8_t> skin = ReadBytes(FixtureFolder() / L"skin.7z");
    EXPECT_NE(SkinArchive::Open(skin.data(), skin.size()), nullptr);
    EXPECT_EQ(SkinArchive::Open(skin.data(), skin.size(), 1 << 20), nullptr);
}

TEST(SkinArchive, LookupIgnoresCaseAndSeparatorButNotLength) {
    const auto archive = OpenFixture(L"skin.7z");
    ASSERT_NE(archive, nullptr);
    const struct {
        const wchar_t* request;
        const wchar_t* found;  // null: no entry
    } cases[] = {
        {L"res/mainWnd/bg1.png", L"res/mainWnd/bg1.png"},
        {L"res\\mainWnd\\bg1.png", L"res/mainWnd/bg1.png"},
        {L"RES\\MAINWND/BG1.PNG", L"res/mainWnd/bg1.png"},
        {L"MainWnd.xml", L"mainWnd.xml"},
        {L"ExitTipWnd.xml", L"exitTipWnd.xml"},
        {L"res/mainWnd/installBtnAnimate/000.png", L"res/mainWnd/installBtnAnimate/000.png"},
        {L"res/mainWnd/bg", nullptr},          // a prefix is not a match
        {L"res/mainWnd/bg1.png2", nullptr},
        {L"bg1.png", nullptr},                 // no folder search: names start at the root
        {L"/res/mainWnd/bg1.png", nullptr},
        {L"res/mainWnd", nullptr},             // folders are not entries
        {L"", nullptr},
    };
    // A null in the table means no entry may be found. Otherwise the entry's stored name must be
    // the archive's own spelling, not the request's.
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.request));
        const auto* entry = archive->Find(c.request);
        if (c.found == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->name, c.found);
        }
    }
}

TEST(SkinArchive, DamagedArchivesDoNotOpen) {
    for (const wchar_t* file : {L"skin_truncated.7z", L"skin_corrupt.7z", L"not_an_archive.7z"}) {
        SCOPED_TRACE(Narrow(file));
        EXPECT_EQ(OpenFixture(file), nullptr);
    }
    // A null buffer of size zero and a missing file both open as null.
    EXPECT_EQ(SkinArchive::Open(nullptr, 0), nullptr);
    EXPECT_EQ(SkinArchive::OpenFile((FixtureFolder() / L"missing.7z").wstring()), nullptr);
    EXPECT_NE(SkinArchive::OpenFile((FixtureFolder() / L"skin.7z").wstring()), nullptr);
}

class ReadSkinFileTest : public SkinTest::SkinSettingsTest {};

// One expected read: the file name, the exact error text, and the byte count the read returns (0
// on failure).
struct ReadCase {
    const wchar_t* name;
    const wchar_t* error;  // empty: the read succeeds
    size_t size;
};

// ok must be true exactly when the expected error text is empty, and the byte count must match in
// every case.
void CheckReads(const ReadCase* begin, const ReadCase* end) {
    for (const ReadCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(Narrow(c->name));
        const SkinUI::SkinFileRead read = ReadSkinFile(c->name);
        EXPECT_EQ(read.error, c->error);
        EXPECT_EQ(read.ok, c->error[0] == L'\0');
        EXPECT_EQ(read.bytes.size(), c->size);
    }
}

TEST_F(ReadSkinFileTest, FromTheArchiveInMemory) {
    UseMemoryArchive();
    // 4194304 is exactly 4 * 1024 * 1024 and still reads, while the larger file fails. An archive
    // miss reports a different text from a folder miss.
    const ReadCase cases[] = {
        {L"MainWnd.xml", L"", 115},
        {L"res\\mainWnd\\bg1.png", L"", ReadBytes(FixtureFolder() / L"skin/res/mainWnd/bg1.png").size()},
        {L"res/big/exact4mib.bin", L"", 4194304},
        {L"res/big/over4mib.bin", L"File too large", 0},
        {L"res/empty.txt", L"File is empty", 0},
        {L"res/common/closebtn4.png", L"Could not find ziped file", 0},
    };
    CheckReads(std::begin(cases), std::end(cases));
}

TEST_F(ReadSkinFileTest, FromAFolder) {
    UseFolder();
    // In a folder a missing file reports "Error opening file" instead of the archive's text.
    const ReadCase cases[] = {
        {L"mainWnd.xml", L"", 115},
        {L"res\\big\\exact4mib.bin", L"", 4194304},
        {L"res/big/over4mib.bin", L"File too large", 0},
        {L"res/empty.txt", L"File is empty", 0},
        {L"res/common/closebtn4.png", L"Error opening file", 0},
    };
    CheckReads(std::begin(cases), std::end(cases));
}

TEST_F(ReadSkinFileTest, FromAnArchiveFileCachedOrOpenedPerRead) {
    SkinUI::SetResourcePath(FixtureFolder().wstring());
    // Cached mode keeps an archive object that GetCachedArchive returns. Per-read mode keeps none,
    // yet both read the same entries.
    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cached" : "per read");
        SkinUI::SetArchive(L"skin.7z", cached);
        EXPECT_EQ(SkinUI::GetCachedArchive() != nullptr, cached);
        const ReadCase cases[] = {
            {L"exitTipWnd.xml", L"", 36},
            {L"nothing.xml", L"Could not find ziped file", 0},
        };
        CheckReads(std::begin(cases), std::end(cases));
    }
    // A corrupt archive file fails at opening, so even an existing name reports "Error opening zip
    // file".
    SkinUI::SetArchive(L"skin_corrupt.7z", false);
    const ReadCase corrupt[] = {{L"exitTipWnd.xml", L"Error opening zip file", 0}};
    CheckReads(std::begin(corrupt), std::end(corrupt));
}

TEST_F(ReadSkinFileTest, ACorruptArchiveFailsEveryRead) {
    for (const wchar_t* file : {L"skin_corrupt.7z", L"skin_truncated.7z"}) {
        SCOPED_TRACE(Narrow(file));
        // A memory archive that does not open leaves nothing cached, and every later read reports
        // the opening error.
        UseMemoryArchive(file);
        EXPECT_EQ(SkinUI::GetCachedArchive(), nullptr);
        const ReadCase cases[] = {
            {L"mainWnd.xml", L"Error opening zip file", 0},
            {L"res/mainWnd/bg1.png", L"Error opening zip file", 0},
        };
        CheckReads(std::begin(cases), std::end(cases));
    }
}

TEST_F(ReadSkinFileTest, TheMemoryArchiveIsOpenedOnlyOnce) {
    UseMemoryArchive();
    const SkinArchive* first = SkinUI::GetCachedArchive();
    ASSERT_NE(first, nullptr);
    const std::vector<uint8_t> other = ReadBytes(FixtureFolder() / L"skin_corrupt.7z");
    // Once an archive is cached, new bytes are ignored: the first object stays and the name
    // remains "membuffer".
    SkinUI::SetArchiveMemory(other.data(), other.size());  // a second window: nothing reopens
    EXPECT_EQ(SkinUI::GetCachedArchive(), first);
    EXPECT_EQ(SkinUI::GetArchiveName(), L"membuffer");
}

TEST_F(ReadSkinFileTest, TheArchiveResourceOfTheExecutableIsOpenedOnce) {
    SkinUI::SetArchive(L"", false);
    // A missing resource fails and leaves the archive name empty. A present one is opened, then
    // reused by the second call.
    EXPECT_FALSE(SkinUI::OpenArchiveResource(148));  // no such resource
    EXPECT_EQ(SkinUI::GetArchiveName(), L"");
    ASSERT_TRUE(SkinUI::OpenArchiveResource(147));
    const SkinArchive* opened = SkinUI::GetCachedArchive();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ReadSkinFile(L"res\\mainWnd\\bg1.png").ok);
    ASSERT_TRUE(SkinUI::OpenArchiveResource(147));  // a second window reuses it
    EXPECT_EQ(SkinUI::GetCachedArchive(), opened);
}

// The installer starts unpacking its skin before it makes its first window; that window
// then gets the archive unpacked ahead, and a window asking for another resource does not.
TEST_F(ReadSkinFileTest, TheArchiveResourceUnpackedAheadIsTheOneAWindowGets) {
    SkinUI::SetArchive(L"", false);
    // Starting ahead on a resource that does not exist begins nothing, and opening it still fails.
    SkinUI::BeginOpeningArchiveResource(148);  // no such resource: nothing starts
    EXPECT_FALSE(SkinUI::OpenArchiveResource(148));
    EXPECT_EQ(SkinUI::GetArchiveName(), L"");

    SkinUI::BeginOpeningArchiveResource(147);
    // Asking for a different resource than the one started ahead does not get the prepared
    // archive.
    EXPECT_FALSE(SkinUI::OpenArchiveResource(148));  // not the one unpacked ahead
    EXPECT_EQ(SkinUI::GetArchiveName(), L"");

    SkinUI::BeginOpeningArchiveResource(147);
    ASSERT_TRUE(SkinUI::OpenArchiveResource(147));
    const SkinArchive* opened = SkinUI::GetCachedArchive();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(SkinUI::GetArchiveName(), L"membuffer");
    EXPECT_TRUE(ReadSkinFile(L"res\\mainWnd\\bg1.png").ok);
    // Once opened, starting ahead again begins nothing and the same archive object is returned.
    SkinUI::BeginOpeningArchiveResource(147);  // opened already: nothing starts again
    ASSERT_TRUE(SkinUI::OpenArchiveResource(147));
    EXPECT_EQ(SkinUI::GetCachedArchive(), opened);
}

TEST_F(ReadSkinFileTest, ResourcePathEndsWithASeparator) {
    const struct {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"C:\\skin", L"C:\\skin\\"}, {L"C:\\skin\\", L"C:\\skin\\"}, {L"skin/", L"skin/"}, {L"", L""},
    };
    // A separator is appended only when the path lacks one, and an empty path stays empty.
    for (const auto& c : cases) {
        SkinUI::SetResourcePath(c.given);
        EXPECT_EQ(SkinUI::GetResourcePath(), c.stored);
    }
    const std::wstring folder = SkinUI::GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // The executable's folder always ends with a backslash.
    EXPECT_EQ(folder.back(), L'\\');
}

}  // namespace
