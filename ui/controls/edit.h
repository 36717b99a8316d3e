#pragma once
// A text box that paints itself and hosts a native edit box only while the user edits.
#include "ui/controls/label.h"

namespace SkinUI {

class CEditWnd;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetInputFlags() const override;
    HWND GetNativeHandle() const override;

    std::wstring GetText() const override;
    // Also replaces the native box's text while the user edits.
    void SetText(const std::wstring& text) override;
    // Text given from outside the box (an automation client filling in the field): the
    // window hears of it as it hears of typing.
    void EnterText(const std::wstring& text);
    void SetEnabled(bool enabled = true) override;
    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetPos(RECT rect, bool needInvalidate = true) override;

    void SetMaxChar(UINT maxChar);
    UINT GetMaxChar() const noexcept { return maxChar_; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const noexcept { return readOnly_; }
    void SetPasswordMode(bool password);
    bool IsPasswordMode() const noexcept { return password_; }
    void SetPasswordChar(wchar_t character);
    wchar_t GetPasswordChar() const noexcept { return passwordChar_; }
    bool IsAutoSelectAll() const noexcept { return autoSelectAll_; }
    void SetAutoSelectAll(bool on) noexcept { autoSelectAll_ = on; }
    void SetNumberOnly(bool on);
    DWORD GetExtraWindowStyle() const noexcept { return extraStyle_; }
    uint32_t GetNativeBkColor() const noexcept { return nativeBkColor_; }
    uint32_t GetNativeTextColor() const noexcept { return nativeTextColor_; }
    void SetTipValue(const std::wstring& text);
    void SetTipValueColor(uint32_t argb);

    void HandleEvent(ControlEvent& event) override;
    SIZE MeasureSize(SIZE available) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    // Where the native box goes: the text area, centred on one line of the font, and
    // empty while an ancestor hides or clips the control away.
    RECT NativeBoxRect() const;

private:
    friend class CEditWnd;
    void OpenNativeBox();
    // Called by the native box: its text changed, or it is going away.
    void OnNativeTextChanged(const std::wstring& text);
    void OnNativeBoxClosed(HWND box);
    void CloseNativeBox();

    CEditWnd* nativeBox_ = nullptr;
    UINT maxChar_ = 255;
    bool readOnly_ = false;
    bool password_ = false;
    wchar_t passwordChar_ = L'*';
    bool autoSelectAll_ = false;
    DWORD extraStyle_ = 0;
    uint32_t nativeBkColor_ = 0xFFFFFFFF;
    uint32_t nativeTextColor_ = 0;
    std::wstring tipValue_;
    uint32_t tipValueColor_ = 0;
    bool hot_ = false;
    ImageDescriptionCache normalImage_;
    ImageDescriptionCache hotImage_;
    ImageDescriptionCache focusedImage_;
    ImageDescriptionCache disabledImage_;
};

}  // namespace SkinUI
