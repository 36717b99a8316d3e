// What a person downloads: one x64 GUI program carrying its manifest, icon and skin.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings/installer_config.h"
#include "tests/e2e/file_version.h"
#include "tests/support/test_files.h"
#include "utils/unique_handle.h"

namespace {

// The installer is taken from the build's binaries folder, so these tests check the file that was
// built.
std::filesystem::path InstallerPath() { return TestSupport::BinFolder() / L"VantorelInstaller.exe"; }

TEST(InstallerExecutable, IsA64BitGuiProgram) {
    std::ifstream file(InstallerPath(), std::ios::binary);
    // The whole file is read into memory so every header read below can be checked against its
    // size first.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof(dos));
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    IMAGE_NT_HEADERS64 nt;
    // e_lfanew comes from the file itself, so the end of the NT headers is checked against the
    // file size before the memcpy reads there.
    ASSERT_LE(static_cast<size_t>(dos.e_lfanew) + sizeof(nt), bytes.size());
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof(nt));
    EXPECT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    // Both the machine type and the optional header's magic must be the 64-bit ones; a 32-bit
    // image fails at either check.
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    // The GUI subsystem means that starting the installer opens no console window.
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

class InstallerResources : public testing::Test {
protected:
    void SetUp() override {
        // Loaded only as data and as an image resource, so none of the installer's code runs and
        // its imports are not resolved while its resources are read.
        module_.Reset(::LoadLibraryExW(InstallerPath().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(module_);
    }
    std::string Resource(const wchar_t* type, const wchar_t* name) const {
        // FindResourceW takes the name before the type, the reverse of this method's parameter
        // order.
        HRSRC found = ::FindResourceW(module_.Get(), name, type);
        // A missing resource gives an empty string, which the tests treat as absent.
        if (!found) return {};
        HGLOBAL loaded = ::LoadResource(module_.Get(), found);
        const char* data = static_cast<const char*>(::LockResource(loaded));
        // The locked data belongs to the loaded module; copying it into a std::string lets the
        // result outlive the module.
        return std::string(data, ::SizeofResource(module_.Get(), found));
    }
    Utils::ModuleHandle module_;
};

TEST_F(InstallerResources, ManifestRequiresAdministratorRights) {
    // Manifest resource 1 is the one Windows applies to an executable when it starts.
    const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    // The Common Controls assembly dependency is what gives the window's controls their visual
    // styles.
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// Without these Windows draws the window at 96 DPI and stretches the bitmap: blurred at
// 150 % and 200 %. Windows 10 reads dpiAwareness, older systems dpiAware; each counts only
// in its own namespace.
TEST_F(InstallerResources, ManifestDeclaresPerMonitorDpiAwarenessWithTheSystemAwareFallback) {
    const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    const char* declarations[] = {
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2,PerMonitor</dpiAwareness>",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
    };
    // Each declaration is matched as exact text with its namespace, so reformatting the manifest
    // or changing an attribute's value fails here; the stream names the declaration that is
    // missing.
    for (const char* declaration : declarations) EXPECT_NE(manifest.find(declaration), std::string::npos) << declaration;
}

TEST_F(InstallerResources, IconGroup145) {
    EXPECT_FALSE(Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(145)).empty());
}

TEST_F(InstallerResources, SkinIsA7zArchiveInZipres147) {
    const std::string skin = Resource(L"ZIPRES", MAKEINTRESOURCEW(147));
    ASSERT_GE(skin.size(), 32u);
    EXPECT_EQ(skin.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
}

// What the file's properties tell a person about who made it and which version it is.
TEST(InstallerVersion, PropertiesNameTheProductMakerAndVersion) {
    const auto version = TestSupport::ReadFileVersion(InstallerPath());
    ASSERT_TRUE(version);
    struct Case {
        const wchar_t* name;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"ProductName", Settings::kAppName},
        {L"ProductVersion", Settings::kAppVersion},
        {L"FileVersion", Settings::kAppVersion},
        {L"CompanyName", L"QuillmarkSoft"},
        {L"OriginalFilename", InstallerPath().filename().wstring()},
        {L"FileDescription", L"Vantorel Installer"},
    };
    // Each name is looked up in the first translation's string block; streaming the name shows
    // which property differs.
    for (const Case& c : cases) EXPECT_EQ(version->Text(c.name), c.expected) << c.name;
    // A property that is not there comes back empty rather than failing the read.
    EXPECT_EQ(version->Text(L"NoSuchValue"), L"");
}

TEST(InstallerVersion, NumericVersionMatchesTheText) {
    const auto version = TestSupport::ReadFileVersion(InstallerPath());
    ASSERT_TRUE(version);
    // The file version and the product version are held to the same rule.
    for (const unsigned* parts : {version->file, version->product}) {
        const std::wstring text = std::to_wstring(parts[0]) + L"." + std::to_wstring(parts[1]) + L"." +
                                  std::to_wstring(parts[2]);
        EXPECT_EQ(text, Settings::kAppVersion);
        EXPECT_EQ(parts[3], 0u);
    }
}

}  // namespace
