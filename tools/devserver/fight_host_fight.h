#pragma once
// The inside of one fight of the stand-in (for fight_host*.cpp only).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devserver/fight_host.h"

namespace aero::devserver {

struct FightHost::Fighter {
  proto::FighterRecord record;
  std::string rankName;
  int32_t hp = 0;
  int32_t score = 0;
  int32_t kills = 0;
  int32_t deaths = 0;
  bool dead = false;
  Clock::time_point rebirthAt;
};

struct FightHost::Fight {
  int id = 0;
  int32_t fightMode = 1;
  int32_t roomId = 0;  // 0 for a quick match
  std::vector<Fighter> fighters;
  Clock::time_point endAt;
  Clock::time_point nextPropAt;
  int32_t nextPropId = 1;

  Fighter* Find(int32_t userId) {
    for (Fighter& f : fighters) {
      if (f.record.userId == userId) return &f;
    }
    return nullptr;
  }
};

}  // namespace aero::devserver
