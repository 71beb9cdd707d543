#pragma once
// Makes the account and lobby panels openable by name, for the code below
// them (the scene root opens the start screen by name), and connects the
// start screen to the connection's outcomes (the start screen's hooks of the
// app-wide services). Call once before the first frame; calling again does no
// harm.
namespace aero {

void RegisterFrontPanels();

}  // namespace aero
