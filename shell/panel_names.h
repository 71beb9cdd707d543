#pragma once
// Names of panels that the shell refers to without seeing their classes
// (they live in the layers above it and register themselves by name).
namespace aero::panel_names {

// The start screen; opened at start-up, offers the client update.
inline constexpr const char* kLoginPanel = "LoginPanel";
// The battle HUD; while it is open a fight is on.
inline constexpr const char* kControlPanel = "ControlPanel";

}  // namespace aero::panel_names
