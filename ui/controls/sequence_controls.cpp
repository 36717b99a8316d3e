#include "ui/controls/sequence_controls.h"

#include "ui/core/attribute_table.h"
#include "ui/core/image_description.h"
#include "ui/core/pattern_format.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// "false" alone turns these switches off; any other text, even "no", turns them on.
bool SwitchValue(std::wstring_view value) {
    return value != L"false";
}

// A picture's file name is a path: at most this long.
constexpr size_t kMaxPicturePath = 259;

std::wstring AsciiLowerCase(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower;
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
    // A pattern that is no single integer conversion names no picture.
    const std::optional<std::wstring> name = FormatIntegerPattern(pattern_, *picture);
    if (!name) return;
    const std::wstring next = name->substr(0, kMaxPicturePath);
    const std::wstring left = ParseImageDescription(this->GetBkImage()).name;
    this->SetBkImage(next);
    // Each picture shows for a moment: the one left behind is freed, not kept for the next
    // round. Thirty kept pictures stay resident all through the download (1.7 MB at 100 %,
    // 6.9 MB at 200 %); decoding one again takes a fraction of a millisecond per step.
    if (this->manager_ != nullptr && !left.empty() && left != ParseImageDescription(next).name) {
        this->manager_->GetImageStore().ReleaseIfUnused(left);
    }
    this->Invalidate();
}

template <typename Base>
void CSequenceControl<Base>::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // The pattern's name matches exactly; the others in any case.
    static const AttributeTable<CSequenceControl> caseless = {
        {L"sequencecount", [](CSequenceControl& self, std::wstring_view v) { self.SetSequenceCount(ParseInteger(v)); }},
        {L"sequencespan", [](CSequenceControl& self, std::wstring_view v) { self.SetSequenceSpan(ParseInteger(v)); }},
        {L"sequenceloop", [](CSequenceControl& self, std::wstring_view v) { self.frames_.loop = SwitchValue(v); }},
        {L"autostart", [](CSequenceControl& self, std::wstring_view v) { self.autoStart_ = SwitchValue(v); }},
        {L"sequenceround", [](CSequenceControl& self, std::wstring_view v) { self.frames_.roundTrip = SwitchValue(v); }},
    };
    if (name == L"sequencebkimage") {
        SetSequenceImage(std::wstring(value));
        return;
    }
    if (!caseless.Apply(*this, AsciiLowerCase(name), value)) Base::SetAttribute(name, value);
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
