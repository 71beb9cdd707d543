#pragma once
// The items the battle HUD queues for its news feed and its hit pop-ups.
#include <cstdint>
#include <string>

namespace aero {

// One line of the fight's news feed. Types 1 to 5 pick icon, colour and
// layout; 4 = a player left, 5 = supplies dropped, the others come from the
// server. Type 3 holds two lines separated by "\n".
struct FightNews {
  int newsType = 1;
  std::string content;
};

// One hit pop-up: the aircraft hit and the damage dealt to it.
struct AttackMsg {
  int playerId = 0;
  int damage = 0;
};

}  // namespace aero
