#pragma once
// Puts the standard control classes into the layout builder's class table. Called once at
// start. The flip-book classes are not among them: a window's CreateControl hook makes
// those (CreateSequenceControl).
namespace SkinUI {

void RegisterStandardControls();

}  // namespace SkinUI
