#pragma once
// The lobby's two display aircraft: a "FlyDemo" from the template of that
// name under Root.MainPanelDemo (at its resting place, the one that takes off
// at a fight start) and under Root.ScienceDemo. Call once after the scene is
// built; a root that already has them is left alone.
namespace aero {

class Root;

void BuildLobbyDemo(Root& root);

}  // namespace aero
