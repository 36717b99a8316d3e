// The folder the package and the old uninstaller's copy live in: made fresh for each
// run, locked to Administrators and SYSTEM, held while in use, and gone afterwards.
#include "pipeline/run_folder.h"

#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>


namespace {

namespace fs = std::filesystem;

struct LocalMemoryTraits {
    static PSECURITY_DESCRIPTOR Invalid() noexcept { return nullptr; }
    static void Close(PSECURITY_DESCRIPTOR memory) noexcept { ::LocalFree(memory); }
};

fs::path SystemTemp() {
    wchar_t windows[MAX_PATH] = {};
    ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return fs::path(windows) / L"Temp";
}

// Who the folder's access list, as the system reads it back, lets in at all. Wine keeps
// no access list of its own for a file: it reads back the owner (the account that made
// the folder) and SYSTEM from the file's mode, and Everyone when others may read it.
struct Grants {
    bool everyoneElse = false;  // any SID but Administrators, SYSTEM and the owner
    bool administratorsOrOwner = false;
    bool system = false;
};

Grants ReadGrants(const fs::path& folder) {
    PACL dacl = nullptr;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    Grants grants;
    EXPECT_EQ(::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                      nullptr, &raw),
              static_cast<DWORD>(ERROR_SUCCESS));
    const Utils::UniqueHandle<LocalMemoryTraits> descriptor(raw);
    if (!dacl) {
        grants.everyoneElse = true;  // no access list at all lets everybody in
        return grants;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) continue;
        if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* sid = reinterpret_cast<PSID>(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
        if (::IsWellKnownSid(sid, WinLocalSystemSid)) {
            grants.system = true;
        } else if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || (owner && ::EqualSid(sid, owner))) {
            grants.administratorsOrOwner = true;
        } else {
            grants.everyoneElse = true;
        }
    }
    return grants;
}

TEST(RunFolder, IsFreshAndLetsOnlyAdministratorsAndSystemIn) {
    const auto first = Pipeline::RunFolder::Create();
    const auto second = Pipeline::RunFolder::Create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Path(), second->Path()) << "each run gets a folder of its own";
    EXPECT_TRUE(fs::is_directory(first->Path()));
    EXPECT_TRUE(fs::equivalent(fs::path(first->Path()).parent_path(), SystemTemp())) << fs::path(first->Path());

    const Grants grants = ReadGrants(first->Path());
    EXPECT_FALSE(grants.everyoneElse) << "someone besides Administrators and SYSTEM may use the run's folder";
    EXPECT_TRUE(grants.administratorsOrOwner);
    EXPECT_TRUE(grants.system);

    // A folder made there the ordinary way lets others in: what the check above catches.
    const fs::path plain = SystemTemp() / (L"plain." + fs::path(first->Path()).filename().wstring());
    ASSERT_TRUE(::CreateDirectoryW(plain.c_str(), nullptr));
    const Grants plainGrants = ReadGrants(plain);
    ::RemoveDirectoryW(plain.c_str());
    EXPECT_TRUE(plainGrants.everyoneElse);
}

TEST(RunFolder, CannotBeSwappedWhileHeldAndGoesWithItsFiles) {
    fs::path folder;
    {
        const auto run = Pipeline::RunFolder::Create();
        ASSERT_TRUE(run);
        folder = run->Path();
        std::ofstream(folder / L"__Package_Vantorel.exe.part") << "partial";
        std::ofstream(folder / L"Vantorel_un_asa.exe") << "copy";
        const fs::path elsewhere = folder.wstring() + L".elsewhere";
        EXPECT_FALSE(::MoveFileW(folder.c_str(), elsewhere.c_str())) << "the folder was renamed while in use";
        EXPECT_FALSE(fs::exists(elsewhere));
    }
    EXPECT_FALSE(fs::exists(folder)) << "the run's folder outlived the run";
}

}  // namespace
