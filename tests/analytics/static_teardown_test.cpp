// The client's process-wide state is used from static destructors (the installer's
// tracker shuts down there when a switch turned reporting off). Whatever the order in
// which the linker placed the objects, that shutdown must neither crash nor lose the
// queued records.
#include <gtest/gtest.h>

#include "tests/analytics/staged_records.h"
#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"

namespace {

using TestSupport::Quoted;

class StaticTeardown : public testing::TestWithParam<const wchar_t*> {};

TEST_P(StaticTeardown, ShutdownFromAStaticDestructorSavesTheQueuedRecords) {
    TestSupport::TempFolder folder;
    const auto staging = folder.Path() / L"staged.txt";
    auto program = TestSupport::StartProcess(Quoted((TestSupport::BinFolder() / GetParam()).wstring()) + L" " +
                                             Quoted(staging.wstring()));
    ASSERT_TRUE(program);
    EXPECT_EQ(TestSupport::WaitForExit(*program, 60000), std::optional<DWORD>(0));
    const auto records = AnalyticsTests::ReadStagedRecords(staging);
    ASSERT_EQ(records.size(), 3u);
    for (int index = 0; index < 3; ++index) EXPECT_EQ(records[index].json["properties"]["seq"], index + 1);
}

INSTANTIATE_TEST_SUITE_P(LinkOrders, StaticTeardown,
                         testing::Values(L"sdk_teardown_holder_first.exe", L"sdk_teardown_holder_last.exe"));

}  // namespace
