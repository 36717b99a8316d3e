// The copy people download (build/dist): the same program as the tested build, without
// symbols or debug information, pointing at the debug file beside it, and signed.
// scripts/test signs it before the tests run; osslsigncode's own check of the signature
// is the shipped_copy_signature test.
#include <gtest/gtest.h>
#include <zlib.h>

#include <windows.h>
#include <wintrust.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/file_version.h"
#include "tests/support/test_files.h"

namespace {

std::filesystem::path BuiltInstaller() { return TestSupport::BinFolder() / L"VantorelInstaller.exe"; }
std::filesystem::path DistFolder() { return TestSupport::BinFolder().parent_path() / L"dist"; }
std::filesystem::path ShippedInstaller() { return DistFolder() / L"VantorelInstaller.exe"; }
std::filesystem::path ShippedDebugFile() { return DistFolder() / L"VantorelInstaller.exe.debug"; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The parts of a PE image these checks look at.
struct PeImage {
    bool valid = false;
    IMAGE_FILE_HEADER fileHeader = {};
    IMAGE_DATA_DIRECTORY security = {};
    IMAGE_DATA_DIRECTORY imports = {};
    struct Section {
        std::string name;  // long names resolved through the string table
        std::string bytes;
        DWORD virtualAddress = 0;
    };
    std::vector<Section> sections;

    const Section* Find(const std::string& name) const {
        for (const Section& section : sections)
            if (section.name == name) return &section;
        return nullptr;
    }
    bool HasSectionStartingWith(const std::string& prefix) const {
        for (const Section& section : sections)
            if (section.name.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The bytes from a relative virtual address to the end of its section; empty when no
    // section holds it.
    std::string_view At(ULONGLONG rva) const {
        for (const Section& section : sections) {
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.bytes.size()) {
                return std::string_view(section.bytes).substr(static_cast<size_t>(rva - section.virtualAddress));
            }
        }
        return {};
    }
    std::string TextAt(ULONGLONG rva) const {
        const std::string_view bytes = At(rva);
        return std::string(bytes.substr(0, bytes.find('\0')));
    }
};

template <typename T>
bool ReadAt(const std::string& bytes, size_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

PeImage ParsePe(const std::string& bytes) {
    PeImage image;
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS64 nt;
    if (!ReadAt(bytes, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return image;
    if (!ReadAt(bytes, static_cast<size_t>(dos.e_lfanew), nt) || nt.Signature != IMAGE_NT_SIGNATURE) return image;
    image.fileHeader = nt.FileHeader;
    image.security = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY];
    image.imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const size_t table = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                         nt.FileHeader.SizeOfOptionalHeader;
    // Section names longer than eight characters are "/offset" into the COFF string
    // table, which follows the symbol table.
    const size_t strings = nt.FileHeader.PointerToSymbolTable + size_t{18} * nt.FileHeader.NumberOfSymbols;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER header;
        if (!ReadAt(bytes, table + i * sizeof(header), header)) return image;
        PeImage::Section section;
        const char* name = reinterpret_cast<const char*>(header.Name);
        section.name.assign(name, ::strnlen(name, IMAGE_SIZEOF_SHORT_NAME));
        if (section.name.size() > 1 && section.name[0] == '/' && nt.FileHeader.PointerToSymbolTable != 0) {
            const size_t at = strings + std::stoul(section.name.substr(1));
            if (at < bytes.size()) section.name = std::string(bytes.c_str() + at, ::strnlen(bytes.c_str() + at, bytes.size() - at));
        }
        // Raw data is padded to the file alignment; the virtual size is what the section holds.
        const size_t held = header.Misc.VirtualSize ? std::min<size_t>(header.Misc.VirtualSize, header.SizeOfRawData)
                                                    : header.SizeOfRawData;
        if (header.PointerToRawData < bytes.size()) section.bytes = bytes.substr(header.PointerToRawData, held);
        section.virtualAddress = header.VirtualAddress;
        image.sections.push_back(std::move(section));
    }
    image.valid = true;
    return image;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The DLLs the loader resolves before the program runs, lower case.
std::vector<std::string> ImportedDlls(const PeImage& image) {
    std::vector<std::string> names;
    for (ULONGLONG at = image.imports.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        if (!ReadAt(std::string(image.At(at).substr(0, sizeof(descriptor))), 0, descriptor) || descriptor.Name == 0) break;
        names.push_back(Lower(image.TextAt(descriptor.Name)));
    }
    return names;
}

class ShippedCopy : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ShippedInstaller())) << "build the VantorelInstaller_shipped target";
        shipped_ = ParsePe(ReadAll(ShippedInstaller()));
        ASSERT_TRUE(shipped_.valid);
    }
    PeImage shipped_;
};

TEST_F(ShippedCopy, CarriesNoSymbolsOrDebugInformation) {
    // The string table stays (it spells the debuglink section's long name); the
    // symbols go.
    EXPECT_EQ(shipped_.fileHeader.NumberOfSymbols, 0u);
    EXPECT_FALSE(shipped_.HasSectionStartingWith(".debug"));
    EXPECT_LT(std::filesystem::file_size(ShippedInstaller()), std::filesystem::file_size(BuiltInstaller()));
}

// The debuglink names the file beside the copy and holds that file's CRC-32, as a
// debugger checks it before trusting the file; the file really holds the debug information.
TEST_F(ShippedCopy, DebugLinkNamesTheDebugFileBesideIt) {
    const PeImage::Section* link = shipped_.Find(".gnu_debuglink");
    ASSERT_NE(link, nullptr);
    const std::string name(link->bytes.c_str());
    EXPECT_EQ(name, "VantorelInstaller.exe.debug");
    const size_t crcAt = (name.size() + 1 + 3) & ~size_t{3};
    uint32_t recordedCrc = 0;
    ASSERT_TRUE(ReadAt(link->bytes, crcAt, recordedCrc));

    const std::string debugBytes = ReadAll(ShippedDebugFile());
    ASSERT_FALSE(debugBytes.empty());
    const uint32_t actualCrc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(debugBytes.data()), static_cast<uInt>(debugBytes.size())));
    EXPECT_EQ(recordedCrc, actualCrc);
    EXPECT_TRUE(ParsePe(debugBytes).HasSectionStartingWith(".debug_info"));
}

TEST_F(ShippedCopy, IsTheTestedProgramWithItsResources) {
    const PeImage built = ParsePe(ReadAll(BuiltInstaller()));
    ASSERT_TRUE(built.valid);
    for (const char* name : {".text", ".rdata", ".data", ".rsrc"}) {
        const PeImage::Section* ours = shipped_.Find(name);
        const PeImage::Section* tested = built.Find(name);
        ASSERT_TRUE(ours && tested) << name;
        EXPECT_TRUE(ours->bytes == tested->bytes) << name << " differs from the tested build";
    }
    const auto version = TestSupport::ReadFileVersion(ShippedInstaller());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Text(L"ProductVersion"), L"1.7.9");
    EXPECT_EQ(version->Text(L"CompanyName"), L"QuillmarkSoft");
}

// Windows looks for any DLL that is not a KnownDLL in the program's own folder first,
// and the program is run from Downloads, elevated, before its entry routine can harden
// anything: its import table names only DLLs that are never looked for there. The rest
// are delay-loaded, from the system folder, on first use.
TEST_F(ShippedCopy, ImportsOnlyDllsWindowsNeverLooksForBesideIt) {
    const std::set<std::string> knownDlls = {
        "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll",   "difxapi.dll",
        "gdi32.dll",    "gdiplus.dll", "imagehlp.dll", "imm32.dll",   "kernel32.dll", "msctf.dll",
        "msvcrt.dll",   "normaliz.dll", "nsi.dll",     "ole32.dll",   "oleaut32.dll", "psapi.dll",
        "rpcrt4.dll",   "sechost.dll", "setupapi.dll", "shcore.dll",  "shell32.dll",  "shlwapi.dll",
        "user32.dll",   "wldap32.dll", "ws2_32.dll",   "ntdll.dll",
        // Version 6, which the manifest asks for, comes from the side-by-side store.
        "comctl32.dll",
    };
    const std::vector<std::string> imported = ImportedDlls(shipped_);
    ASSERT_FALSE(imported.empty());
    for (const std::string& dll : imported) EXPECT_TRUE(knownDlls.contains(dll)) << dll << " is searched for beside the program";
    // And only what the first window needs: every other library waits for its first use.
    EXPECT_EQ(std::set<std::string>(imported.begin(), imported.end()),
              (std::set<std::string>{"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"}));

    // The linker leaves the delay-import directory entry empty; the descriptors, with the
    // names of the DLLs they load, sit in the import section all the same.
    const PeImage::Section* importSection = shipped_.Find(".idata");
    ASSERT_NE(importSection, nullptr);
    const std::string names = Lower(importSection->bytes);
    std::string_view delayLoaded = VANTOREL_DELAY_LOADED_DLLS;  // the build's list, "a,b,..."
    while (!delayLoaded.empty()) {
        const std::string dll = std::string(delayLoaded.substr(0, delayLoaded.find(','))) + ".dll";
        delayLoaded.remove_prefix(std::min(delayLoaded.size(), dll.size() - 4 + 1));
        EXPECT_NE(names.find(dll + '\0'), std::string::npos) << dll << " is not delay-loaded";
    }
}

// The icon's images are PNG at every size; the system must read each size the shell and
// the window's title bar ask for, scaled screens included.
TEST_F(ShippedCopy, IconLoadsAtEverySizeTheSystemAsksFor) {
    const HMODULE module = ::LoadLibraryExW(ShippedInstaller().c_str(), nullptr,
                                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    constexpr WORD kIconResource = 145;
    for (const int side : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const HICON icon = static_cast<HICON>(
            ::LoadImageW(module, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << side;
        ICONINFO info{};
        BITMAP colour{};
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << side;
        EXPECT_TRUE(info.hbmColor && ::GetObjectW(info.hbmColor, sizeof(colour), &colour)) << side;
        EXPECT_EQ(colour.bmWidth, side);
        EXPECT_EQ(colour.bmHeight, side);
        EXPECT_EQ(colour.bmBitsPixel, 32) << side;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    ::FreeLibrary(module);
}

// The Authenticode signature sits in the certificate table as PKCS#7 signed data.
TEST_F(ShippedCopy, IsSigned) {
    ASSERT_NE(shipped_.security.VirtualAddress, 0u) << "run scripts/sign (scripts/test does)";
    const std::string bytes = ReadAll(ShippedInstaller());
    WIN_CERTIFICATE certificate;
    ASSERT_TRUE(ReadAt(bytes, shipped_.security.VirtualAddress, certificate));
    EXPECT_EQ(certificate.wRevision, WIN_CERT_REVISION_2_0);
    EXPECT_EQ(certificate.wCertificateType, WIN_CERT_TYPE_PKCS_SIGNED_DATA);
    EXPECT_LE(certificate.dwLength, shipped_.security.Size);
    EXPECT_EQ(static_cast<size_t>(shipped_.security.VirtualAddress) + shipped_.security.Size, bytes.size());
}

}  // namespace
