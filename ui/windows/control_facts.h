#pragma once
// Reads what the accessibility layer needs to know about a control from the framework's
// control classes.
#include <string>

#include "ui/windows/accessible_traits.h"

namespace SkinUI {

class CControlUI;

ControlFacts FactsOf(CControlUI* control);
// The value a screen reader announces: a progress bar's position, an edit box's text
// (never a password's); empty for the rest.
std::wstring ValueOf(CControlUI* control, const ControlFacts& facts);

}  // namespace SkinUI
