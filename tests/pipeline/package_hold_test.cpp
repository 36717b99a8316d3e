// What the runner starts: only a package the pinned publisher signed, and exactly the
// file it checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pipeline/installer.h"
#include "tests/pipeline/fixture_scripts.h"
#include "tests/pipeline/runner_status_recorder.h"
#include "tests/support/polling.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"

namespace {

namespace fs = std::filesystem;
using Signer = PipelineTests::DownloadService::Signer;

constexpr DWORD kRunLimitMs = 120000;
// What every fixture package does when it runs: leaves a mark, installs, succeeds.
constexpr char kMarkingScript[] = "mark ran\ninstall\nline State=Success\n";

double Code(HRESULT result) { return static_cast<double>(static_cast<int32_t>(result)); }

std::vector<Status> RunPackage(const fs::path& package, const std::wstring& installDir) {
    StatusRecorder recorder;
    CInstaller runner(recorder.Callback(), TestSupport::Quoted(package.wstring()), installDir, true, true, false);
    runner.StartInstall();
    EXPECT_TRUE(runner.WaitForWorker(kRunLimitMs)) << "the runner did not finish";
    return recorder.Records();
}

// Each impostor's package never starts: one failure report says why, and nothing is
// recorded (2001 would write the install records).
TEST(PackageHold, OnlyThePinnedPublishersPackageStarts) {
    struct Case {
        const char* name;
        Signer signer;
        HRESULT reason;
    };
    const Case cases[] = {
        {"unsigned", Signer::None, TRUST_E_NOSIGNATURE},
        {"changed after signing", Signer::Tampered, TRUST_E_BAD_DIGEST},
        {"self-signed with the publisher's name", Signer::SelfSigned, CERT_E_UNTRUSTEDROOT},
        {"look-alike CA with the real CA's name", Signer::LookAlike, CERT_E_UNTRUSTEDROOT},
        {"someone else the pinned CA vouches for", Signer::OtherName, CERT_E_CN_NO_MATCH},
        {"the publisher's name, issued by someone else's leaf", Signer::LeafIssued, CERT_E_UNTRUSTEDROOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        const fs::path installDir = folder.Path() / L"Vantorel";
        fs::create_directories(installDir);
        const fs::path package =
            FixtureScripts::WritePackage(folder.Path() / L"__Package_Vantorel.exe", kMarkingScript, 0, c.signer);
        EXPECT_EQ(RunPackage(package, installDir.wstring()),
                  (std::vector<Status>{{IST_CODE_FAIL, Code(c.reason), kUnverifiedPackageText}}));
        EXPECT_FALSE(fs::exists(installDir / L"ran")) << "the package ran";
        EXPECT_FALSE(fs::exists(installDir / L"Vantorel.exe"));
    }
    // The same script, signed by the publisher, runs: directly under the pinned CA, or
    // through an intermediate CA the pinned one issued.
    for (const Signer publisher : {Signer::Publisher, Signer::Intermediate}) {
        SCOPED_TRACE(publisher == Signer::Publisher ? "publisher" : "publisher through an intermediate CA");
        TestSupport::TempFolder folder;
        const fs::path installDir = folder.Path() / L"Vantorel";
        fs::create_directories(installDir);
        const fs::path package =
            FixtureScripts::WritePackage(folder.Path() / L"__Package_Vantorel.exe", kMarkingScript, 0, publisher);
        const std::vector<Status> records = RunPackage(package, installDir.wstring());
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back(), (Status{INSTALL_SUCCESS, 0.0, L""}));
        EXPECT_TRUE(fs::exists(installDir / L"ran"));
    }
}

// A local attacker waits until the check has begun (the check must see the genuine
// file), then keeps trying to put its own program in the package's place, by replacing
// it or renaming it away. Every attempt fails until the package has ended: what runs
// is what was checked, and a package that reads its payload from its own file (as
// setups do) reads its own.
TEST(PackageHold, NothingCanSwapThePackageFromTheCheckToItsEnd) {
    TestSupport::TempFolder folder;
    const fs::path installDir = folder.Path() / L"Vantorel";
    fs::create_directories(installDir);
    // Large enough that checking its digest takes a while, which the swapper must see.
    const fs::path package = FixtureScripts::WritePackage(folder.Path() / L"__Package_Vantorel.exe",
                                                          "mark genuine\nsleep 500\nline State=Success\n", 32u << 20);
    const fs::path replacement =
        FixtureScripts::Write(L"fake_package.exe", folder.Path() / L"replacement.exe", "mark replacement\nexit 0\n");
    const fs::path report = folder.Path() / L"swapper.txt";
    auto swapper = TestSupport::StartProcess(
        TestSupport::Quoted((TestSupport::BinFolder() / L"package_swapper.exe").wstring()) + L" " +
        TestSupport::Quoted(package.wstring()) + L" " + TestSupport::Quoted(replacement.wstring()) + L" " +
        TestSupport::Quoted(report.wstring()) + L" 300");
    ASSERT_TRUE(swapper);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return fs::exists(report); }, 60)) << "the swapper did not start";

    const std::vector<Status> records = RunPackage(package, installDir.wstring());
    std::ofstream(fs::path(report.wstring() + L".stop")) << "the run has ended";
    ASSERT_TRUE(TestSupport::WaitForExit(*swapper, 120000).has_value());
    const std::string outcome = FixtureScripts::ReadFile(report);
    EXPECT_EQ(outcome.rfind("held ", 0), 0u) << "the swapper never saw the check's hold: " << outcome;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), (Status{INSTALL_SUCCESS, 0.0, L""})) << outcome;
    EXPECT_TRUE(fs::exists(installDir / L"genuine")) << outcome;
    EXPECT_FALSE(fs::exists(installDir / L"replacement")) << "the swapped-in program ran: " << outcome;
}

}  // namespace
