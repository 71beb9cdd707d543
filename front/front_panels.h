#pragma once
// Makes the account and lobby panels openable by name, for the code below
// them (the scene root opens the start screen by name). Call once before the
// first frame.
namespace aero {

void RegisterFrontPanels();

}  // namespace aero
