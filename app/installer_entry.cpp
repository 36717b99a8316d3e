#include "app/installer_entry.h"

#include <curl/curl.h>

#include <memory>

#include "app/crash_filter.h"
#include "app/library_hardening.h"
#include "app/main_window/main_window.h"
#include "app/reports/usage_reports.h"
#include "app/settings/installer_config.h"
#include "ui/controls/control_classes.h"
#include "ui/core/skin_resources.h"
#include "ui/layouts/layout_classes.h"
#include "ui/windows/wnd_shadow.h"
#include "utils/named_mutex.h"

namespace App {

int RunInstaller(HINSTANCE instance) {
    InstallCrashFilter();
    HardenLibraryLoading();

    if (::curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        g_InstallerConfig.CurlReady = false;
        // Comes before UsageInit, so it is dropped; the call documents the event.
        Reports::UsageTrackTask(L"libcurl初始化失败", 0.0f, L"", {{L"AB", L"IN"}});
    }

    Utils::NamedMutex singleInstance(L"Installer_Vantorel");
    singleInstance.Acquire();
    if (!singleInstance.IsAcquired()) return -1;

    // The tracker takes the identity the settings have before the switches apply.
    Reports::UsageInit();
    Settings::ApplyCommandLine(g_InstallerConfig, ::GetCommandLineW());

    SkinUI::SetInstance(instance);
    SkinUI::SetArchiveFormat7z(true);
    // Explicit: self-registration in a static library can be dropped by the linker.
    SkinUI::RegisterLayoutControls();
    SkinUI::RegisterStandardControls();
    SkinUI::CWndShadow::Initialize(instance);

    auto mainWindow = std::make_unique<CMainWnd>();
    // Created hidden: a start-up check may close it before it is ever shown.
    if (mainWindow->Create(nullptr, L"Vantorel", WS_OVERLAPPEDWINDOW, 0)) {
        mainWindow->CenterWindow();
        mainWindow->ShowModal();
    }

    if (g_InstallerConfig.IsEnableAppUsage) Reports::UsageRelease();
    ::curl_global_cleanup();
    mainWindow.reset();
    singleInstance.Release();
    return 0;
}

}  // namespace App
