#include "ui/controls/sequence_controls.h"

#include "ui/controls/frame_file_name.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// "false" alone turns these switches off; any other text, even "no", turns them on.
bool SwitchValue(std::wstring_view value) {
    return value != L"false";
}

}  // namespace

template <typename Base>
CSequenceControl<Base>::CSequenceControl(int spanMs, bool roundTrip) : spanMs_(spanMs) {
    frames_.roundTrip = roundTrip;
}

template <typename Base>
CSequenceControl<Base>::~CSequenceControl() {
    if (this->manager_ != nullptr) this->manager_->KillTimer(this, kSequenceTimerId);
}

template <typename Base>
void CSequenceControl<Base>::SetSequenceImage(const std::wstring& pattern) {
    pattern_ = pattern;
}

template <typename Base>
void CSequenceControl<Base>::InitSelf() {
    Base::InitSelf();
    if (autoStart_ && this->manager_ != nullptr) this->manager_->SetTimer(this, kSequenceTimerId, spanMs_);
}

template <typename Base>
void CSequenceControl<Base>::StartSequence() {
    frames_.Restart();
    if (this->manager_ != nullptr) this->manager_->SetTimer(this, kSequenceTimerId, spanMs_);
}

template <typename Base>
void CSequenceControl<Base>::HandleEvent(ControlEvent& event) {
    // The window hears "timer" before the picture changes.
    Base::HandleEvent(event);
    if (event.type == kEventTimer) ShowNextPicture();
}

template <typename Base>
void CSequenceControl<Base>::ShowNextPicture() {
    if (pattern_.empty()) return;
    const std::optional<int32_t> picture = frames_.Tick();
    if (!picture) {
        if (this->manager_ != nullptr) this->manager_->KillTimer(this, kSequenceTimerId);
        return;
    }
    // Each picture is decoded once: the window's image table keeps it by name.
    this->SetBkImage(FormatFrameFileName(pattern_, *picture));
    this->Invalidate();
}

template <typename Base>
void CSequenceControl<Base>::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"sequencebkimage") {
        SetSequenceImage(std::wstring(value));
    } else if (EqualsIgnoringCase(name, L"sequencecount")) {
        SetSequenceCount(ParseInteger(value));
    } else if (EqualsIgnoringCase(name, L"sequencespan")) {
        SetSequenceSpan(ParseInteger(value));
    } else if (EqualsIgnoringCase(name, L"sequenceloop")) {
        frames_.loop = SwitchValue(value);
    } else if (EqualsIgnoringCase(name, L"autostart")) {
        autoStart_ = SwitchValue(value);
    } else if (EqualsIgnoringCase(name, L"sequenceround")) {
        frames_.roundTrip = SwitchValue(value);
    } else {
        Base::SetAttribute(name, value);
    }
}

template class CSequenceControl<CLabelUI>;
template class CSequenceControl<CButtonUI>;

CSequenceLabelUI::CSequenceLabelUI() : CSequenceControl<CLabelUI>(30, false) {}

std::wstring_view CSequenceLabelUI::GetClass() const { return L"SequenceLabel"; }

void* CSequenceLabelUI::GetInterface(std::wstring_view name) {
    if (name == L"SequenceLabel") return this;
    return CLabelUI::GetInterface(name);
}

void CSequenceLabelUI::Start() {
    StartSequence();
}

CSequenceButtonUI::CSequenceButtonUI() : CSequenceControl<CButtonUI>(60, true) {}

std::wstring_view CSequenceButtonUI::GetClass() const { return L"SequenceButton"; }

void* CSequenceButtonUI::GetInterface(std::wstring_view name) {
    if (name == L"SequenceButton") return this;
    return CButtonUI::GetInterface(name);
}

CControlUI* CreateSequenceControl(std::wstring_view className) {
    if (EqualsIgnoringCase(className, L"SequenceLabel")) return new CSequenceLabelUI();
    if (EqualsIgnoringCase(className, L"SequenceButton")) return new CSequenceButtonUI();
    return nullptr;
}

}  // namespace SkinUI
