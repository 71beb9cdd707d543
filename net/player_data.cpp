/*
 * Holds the single profile and fills it from a login reply; the two fight flags are not among the
 * fields a login overwrites.
 */
#include "net/player_data.h"

namespace aero {

PlayerData& PlayerData::Instance() {
  static PlayerData profile;
  return profile;
}

void PlayerData::SetFromLogin(const proto::ProfileFields& profile) {
  SetPlayerName(profile.playerName);
  SetUserId(profile.userId);
  SetUnionName(profile.unionName);
  SetGold(profile.gold);
  SetFlyMinutes(profile.flyMinutes);
  SetRankName(profile.rankName);
  SetSkinNum(profile.skinNum);
  SetLineNum(profile.lineNum);
}

}  // namespace aero
