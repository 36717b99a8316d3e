#pragma once
// Puts the container classes into the layout builder's class table. Called once at start
// (a static registration inside a static library could be dropped by the linker).
namespace SkinUI {

void RegisterLayoutControls();

}  // namespace SkinUI
