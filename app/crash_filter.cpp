#include "app/crash_filter.h"

#include <windows.h>

#include "app/reports/usage_reports.h"
#include "app/settings/installer_config.h"

namespace App {
namespace {

// Long enough for the reports' uploads (each request gives up after 3 s), short enough
// that a dying installer never lingers.
constexpr DWORD kCrashReportLimitMs = 10000;

DWORD WINAPI SendCrashReports(void*) {
    Reports::UsageTrackTask(L"崩溃退出", 0.0f, L"", {{L"AB", L"IN"}});
    Reports::UsageTrackCrash();
    // The process ends next: the tracker's shutdown uploads both reports, or keeps them
    // for the next run when the collector cannot be reached.
    if (g_InstallerConfig.IsEnableAppUsage) Reports::UsageRelease();
    return 0;
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS*) {
    // The crashing thread may hold a lock the reports need (the heap's, the tracker's),
    // so they are sent from a thread of their own and waited for with a limit: the
    // process ends whatever happens to them.
    const HANDLE reporter = ::CreateThread(nullptr, 0, SendCrashReports, nullptr, 0, nullptr);
    if (reporter) {
        ::WaitForSingleObject(reporter, kCrashReportLimitMs);
        ::CloseHandle(reporter);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashFilter() { ::SetUnhandledExceptionFilter(ReportCrash); }

}  // namespace App
