#pragma once
// Flip-book animation: on every tick of its timer the control's background becomes the
// next numbered picture of a series ("res\anim\%.3d.png" with 0, 1, 2, ...). Created by a
// window's CreateControl hook, not by the class table.
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/frame_sequence.h"
#include "ui/controls/label.h"

namespace SkinUI {

inline constexpr UINT kSequenceTimerId = 2100;

// The animation shared by the label and the button; Base is the control it animates.
template <typename Base>
class CSequenceControl : public Base {
public:
    ~CSequenceControl() override;

    virtual void SetSequenceImage(const std::wstring& pattern);
    virtual std::wstring GetSequenceImage() const { return pattern_; }
    virtual void SetSequenceCount(int count) { frames_.count = count; }
    virtual int GetSequenceCount() const { return frames_.count; }
    virtual void SetSequenceSpan(int milliseconds) { spanMs_ = milliseconds; }
    virtual int GetSequenceSpan() const { return spanMs_; }

    bool IsAutoStart() const noexcept { return autoStart_; }
    bool IsLooping() const noexcept { return frames_.loop; }
    bool IsRoundTrip() const noexcept { return frames_.roundTrip; }

    void InitSelf() override;
    void HandleEvent(ControlEvent& event) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    CSequenceControl(int spanMs, bool roundTrip);
    // Starts (or restarts) at the first picture; a running timer keeps its period.
    void StartSequence();

private:
    void ShowNextPicture();

    std::wstring pattern_;
    int spanMs_;
    bool autoStart_ = false;
    FrameSequence frames_;
};

class CSequenceLabelUI : public CSequenceControl<CLabelUI> {
public:
    CSequenceLabelUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void Start();
};

class CSequenceButtonUI : public CSequenceControl<CButtonUI> {
public:
    CSequenceButtonUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
};

// The hook a window gives its layout builder for the two animation classes (names
// compared ignoring case); null for any other name.
CControlUI* CreateSequenceControl(std::wstring_view className);

}  // namespace SkinUI
