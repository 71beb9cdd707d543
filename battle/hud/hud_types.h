#pragma once
// Makes the battle HUD's panel types openable by name (the app calls it with
// the other registrations, before the first frame).
namespace aero {

void RegisterHudTypes();

}  // namespace aero
