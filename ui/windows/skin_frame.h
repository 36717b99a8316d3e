#pragma once
// The installer's base window: skin source given at construction, a drop shadow
// configured from the layout's window attributes, and Escape never closes it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/windows/window_impl_base.h"
#include "ui/windows/wnd_shadow.h"

namespace SkinUI {

struct SkinSource {
    int32_t kind = kSkinArchiveResource;
    int32_t resourceId = 147;
    std::wstring skinFolder;
    std::wstring layoutFile;       // e.g. "MainWnd.xml"
    std::wstring windowClassName;  // e.g. "MainWnd"
};

class CSkinFrame : public WindowImplBase {
public:
    explicit CSkinFrame(SkinSource source) : source_(std::move(source)) {}

    void InitWindow() override;
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    const SkinSource& GetSkinSource() const noexcept { return source_; }
    CWndShadow& GetShadow() noexcept { return shadow_; }

protected:
    std::wstring GetWindowClassName() const override { return source_.windowClassName; }
    std::wstring GetSkinFolder() const override { return source_.skinFolder; }
    std::wstring GetLayoutFile() const override { return source_.layoutFile; }
    int32_t GetSkinKind() const override { return source_.kind; }
    const wchar_t* GetSkinResourceId() const override {
        return MAKEINTRESOURCEW(static_cast<WORD>(source_.resourceId));
    }

private:
    void ConfigureShadow();

    SkinSource source_;
    CWndShadow shadow_;
};

}  // namespace SkinUI
