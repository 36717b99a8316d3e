#pragma once
// A real window on the virtual display showing a control tree built from markup with the
// real layout and control classes, pictures taken from the unpacked test skin.
#include <memory>
#include <string>

#include "tests/ui/skin_fixture.h"
#include "tests/ui/test_window.h"
#include "ui/core/control_factory.h"

namespace SkinTest {

class MarkupWindowTest : public SkinSettingsTest {
protected:
    void SetUp() override;

    // Builds the markup into a new window of the given client size, shows it and waits
    // for the first layout ("windowinit"). Null (and a test failure) when it cannot.
    SkinUI::CControlUI* Show(const std::wstring& markup, int width, int height,
                             SkinUI::IDialogBuilderCallback* callback = nullptr);
    // Keyboard tests need the window active; the others leave it inactive, since under
    // Wine without a window manager hiding an active window waits seconds for X.
    bool activate_ = false;

    template <typename Control>
    Control* Find(const std::wstring& name) {
        return dynamic_cast<Control*>(window_->Manager().FindControlByName(name));
    }
    // The screen point at the centre of a control.
    POINT Centre(const std::wstring& name);
    // Pumps until the notification of that type has arrived count times.
    bool WaitFor(const std::wstring& type, size_t count = 1);
    // The window's client area as its manager paints it, as 0xRRGGBB values by row.
    std::vector<uint32_t> PaintedPixels();
    // Writes what PaintedPixels returns as a 32-bit BMP beside the test programs
    // (ui_screens/NAME.bmp), so a person can look at what the window showed.
    void SavePaintedPixels(const std::wstring& name);

    std::unique_ptr<TestWindow> window_;
};

}  // namespace SkinTest
