// SkinPreview.exe: shows one layout of the installer's skin as the framework draws it, in
// a plain window of the layout's size, so the skin can be looked at (and photographed)
// without the installer's window code.
//   SkinPreview.exe LAYOUT [PAGE [PERCENT]]
// PAGE selects a page of "mainTabLt" and the title page the installer shows with it;
// PERCENT sets the progress bar and its text. The window's title is "SkinPreview LAYOUT".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ui/controls/control_classes.h"
#include "ui/controls/progress.h"
#include "ui/controls/sequence_controls.h"
#include "ui/core/control.h"
#include "ui/core/control_factory.h"
#include "ui/core/layout_builder.h"
#include "ui/core/skin_resources.h"
#include "ui/core/window_manager.h"
#include "ui/layouts/layout_classes.h"
#include "ui/layouts/tab_layout.h"

namespace {

// Resource id of the packed skin archive, opened in wmain before any layout is built.
constexpr UINT kSkinResourceId = 147;
constexpr wchar_t kWindowClass[] = L"SkinPreviewWindow";

// Given to the layout builder so that class names in the layout can be created through
// CreateSequenceControl.
class SequenceHook : public SkinUI::IDialogBuilderCallback {
public:
    SkinUI::CControlUI* CreateControl(std::wstring_view className) override {
        return SkinUI::CreateSequenceControl(className);
    }
};

// Stays null until the manager is initialised and is cleared after the loop. Messages sent while
// CreateWindowExW runs therefore reach only the default procedure.
SkinUI::CWindowManagerUI* g_manager = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_manager != nullptr && g_manager->HandleWindowMessage(message, wParam, lParam, result)) return result;
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

template <typename Control>
Control* Find(SkinUI::CWindowManagerUI& manager, const wchar_t* name) {
    // dynamic_cast gives null both for a missing name and for a control of another class, and each
    // caller then skips that control.
    return dynamic_cast<Control*>(manager.FindControlByName(name));
}

// What the installer's window shows with each page: the title page, and which title
// controls are up.
void ShowPage(SkinUI::CWindowManagerUI& manager, int page) {
    // Maps each main page to its title page: pages 0 to 2 use title page 1, and page 3 uses title
    // page 2. The range check that follows keeps the index valid.
    const int titlePage[] = {1, 1, 1, 2};
    if (page < 0 || page > 3) return;
    if (auto* pages = Find<SkinUI::CTabLayoutUI>(manager, L"mainTabLt")) pages->SelectItem(page, false);
    if (auto* titles = Find<SkinUI::CTabLayoutUI>(manager, L"titleTabLt")) titles->SelectItem(titlePage[page], false);
    if (auto* group = Find<SkinUI::CControlUI>(manager, L"titleGrpCtn")) group->SetVisible(page != 2);
    if (auto* back = Find<SkinUI::CControlUI>(manager, L"backBtn")) back->SetVisible(page == 1);
    if (auto* root = Find<SkinUI::CControlUI>(manager, L"winCtn")) {
        // Pages count from 0 but the image files count from 1, so page 2 shows bg3.png.
        root->SetBkImage(L"res\\mainWnd\\bg" + std::to_wstring(page + 1) + L".png");
    }
}

void ShowProgress(SkinUI::CWindowManagerUI& manager, int percent) {
    if (auto* bar = Find<SkinUI::CProgressUI>(manager, L"installPrg")) bar->SetValue(percent);
    if (auto* text = Find<SkinUI::CControlUI>(manager, L"progressLb")) {
        wchar_t buffer[64];
        // "%%" prints a literal percent sign after the number; the result is the progress label's
        // text.
        std::swprintf(buffer, 64, L"正在安装中:%d%%，请稍候...", percent);
        text->SetText(buffer);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Exit codes: 2 for wrong usage, 3 when the skin archive fails to open, 4 when the window
    // cannot be created, 1 when the layout cannot be built, and 0 after the window is closed.
    if (argc < 2) {
        std::fputs("usage: SkinPreview.exe LAYOUT [PAGE [PERCENT]]\n", stderr);
        return 2;
    }
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    SkinUI::SetInstance(instance);
    // The archive must be open and the control factories registered before the builder runs, since
    // the layout is read from the archive and built from those classes.
    SkinUI::SetArchiveFormat7z(true);
    if (!SkinUI::OpenArchiveResource(kSkinResourceId)) return 3;
    SkinUI::RegisterLayoutControls();
    SkinUI::RegisterStandardControls();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
    const std::wstring layout = argv[1];
    // The frameless popup starts at a placeholder 100 by 100 and is sized once the layout's
    // initial size is known.
    const HWND window = ::CreateWindowExW(0, kWindowClass, (L"SkinPreview " + layout).c_str(), WS_POPUP, 100, 100,
                                          100, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 4;

    SkinUI::CWindowManagerUI manager;
    manager.Init(window, L"preview");
    g_manager = &manager;
    SequenceHook hook;
    SkinUI::CLayoutBuilder builder;
    SkinUI::CControlUI* root = builder.Create(layout, &hook, &manager);
    if (root == nullptr) {
        std::fprintf(stderr, "SkinPreview: %ls\n", builder.GetLastErrorMessage().c_str());
        return 1;
    }
    manager.AttachRoot(root);
    // _wtoi gives 0 for text that is not a number, so such a PAGE shows page 0. A number outside 0
    // to 3 changes nothing.
    if (argc > 2) ShowPage(manager, _wtoi(argv[2]));
    if (argc > 3) ShowProgress(manager, _wtoi(argv[3]));
    const SIZE size = manager.GetInitSize();
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(window, nullptr, (work.left + work.right - size.cx) / 2, (work.top + work.bottom - size.cy) / 2,
                   size.cx, size.cy, SWP_NOZORDER | SWP_SHOWWINDOW);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Messages the manager takes before translation, such as keys its controls handle, are not
        // dispatched a second time.
        if (manager.PreTranslateMessage(&message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    g_manager = nullptr;
    return 0;
}
