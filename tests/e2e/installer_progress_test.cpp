// The progress page during a slow download, as a person reads it: the line under the bar
// tells how much of how much has arrived, how fast and how long the rest takes, and says
// so when the connection has stopped delivering.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>

#include "tests/e2e/installer_window_fixture.h"
#include "tests/pipeline/download_service.h"

namespace E2eTests {
namespace {

using TestSupport::Field;

constexpr double kMiB = 1024.0 * 1024.0;

// "1.2 MB / 3.0 MB · 256 KB/s · 剩余 7 秒" read back into numbers.
struct Detail {
    double received = 0;
    double total = 0;
    double bytesPerSecond = 0;
    double secondsLeft = 0;
};

double Bytes(const std::string& number, const std::string& unit) {
    const double value = std::stod(number);
    if (unit == "KB") return value * 1024.0;
    if (unit == "MB") return value * kMiB;
    if (unit == "GB") return value * kMiB * 1024.0;
    return value;
}

std::optional<Detail> ParseDetail(const std::string& text) {
    static const std::regex line(
        R"(([0-9.]+) (B|KB|MB|GB) / ([0-9.]+) (B|KB|MB|GB) · ([0-9.]+) (B|KB|MB|GB)/s · 剩余 ([0-9]+) 秒)");
    std::smatch m;
    if (!std::regex_match(text, m, line)) return std::nullopt;
    return Detail{Bytes(m[1], m[2]), Bytes(m[3], m[4]), Bytes(m[5], m[6]), std::stod(m[7])};
}

TEST_F(InstallerWindow, TheDetailLineFollowsASlowDownloadAndSaysWhenItStalls) {
    constexpr double kPace = 256 * 1024;  // bytes per second, the service's pace
    const PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    const double size = static_cast<double>(service.PackageInfo("pkg").size);
    // Paced, then silent after 2 MiB of the package's 3 MiB.
    StartInstaller(L"\"-downloadurl=" + service.WideUrl("/f/rate=262144,stall=2097152/{md5}/pkg") + L"\"");
    ClickForReal(kMainWindow, L"立即安装");

    std::optional<Detail> detail;
    const auto measured = WaitForElementWhere(
        kMainWindow,
        [&](const TestSupport::ElementLine& element) {
            detail = ParseDetail(Field(element, "name"));
            // The first second's speed can still hold the connection's start.
            return detail && detail->received >= 0.5 * kMiB;
        },
        "sizes, speed and time left");
    ASSERT_TRUE(measured && detail);
    EXPECT_NEAR(detail->total, size, 0.1 * kMiB);
    EXPECT_NEAR(detail->bytesPerSecond, kPace, 0.25 * kPace);
    // The time left follows from the line's own speed. The window times each report when
    // it handles it, so a loaded machine moves the speed within the margin above, and the
    // time left with it: measured against the pace, the two margins would add up.
    const double expectedLeft = (size - detail->received) / detail->bytesPerSecond;
    EXPECT_NEAR(detail->secondsLeft, expectedLeft, std::max(1.5, 0.1 * expectedLeft));

    EXPECT_TRUE(WaitForElement(kMainWindow, L"等待网络…")) << "the stall was not told";
}

}  // namespace
}  // namespace E2eTests
