#include "app/installer_entry.h"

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
#include "utils/network_start.h"

namespace App {

int RunInstaller(HINSTANCE instance) {
    InstallCrashFilter();
    HardenLibraryLoading();

    // libcurl's global set-up waits for the first transfer (Utils::PrepareNetworking):
    // the welcome page needs no network, and the window appears sooner without it.

    Utils::NamedMutex singleInstance(L"Installer_Vantorel");
    singleInstance.Acquire();
    if (!singleInstance.IsAcquired()) return -1;

    // The tracker takes the identity the settings have before the switches apply.
    Reports::UsageInit();
    Settings::ApplyCommandLine(g_InstallerConfig, ::GetCommandLineW());

    SkinUI::SetInstance(instance);
    SkinUI::SetArchiveFormat7z(true);
    // Unpacked on a second thread while this one registers and creates the window.
    SkinUI::BeginOpeningArchiveResource(CMainWnd::kSkinResource);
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
    Utils::EndNetworking();
    mainWindow.reset();
    singleInstance.Release();
    return 0;
}

}  // namespace App
