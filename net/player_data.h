#pragma once
// The logged-in player's profile as the server last reported it, and the two
// flags that describe the player's role in the current fight. One instance for
// the whole run, reached through Instance(); the login replies, profile-change
// messages and the fight code fill it. Plain accessors: no validation, no
// notification. Main thread only.
#include <cstdint>
#include <string>
#include <utility>

#include "net/catalogue/account_msgs.h"

namespace aero {

class PlayerData {
 public:
  // The one profile, created with empty strings and zeros on the first call.
  static PlayerData& Instance();

  const std::string& GetPlayerName() const { return playerName; }
  void SetPlayerName(std::string value) { playerName = std::move(value); }
  const std::string& GetUnionName() const { return unionName; }
  void SetUnionName(std::string value) { unionName = std::move(value); }
  int GetUserId() const { return userId; }
  void SetUserId(int value) { userId = value; }
  int64_t GetGold() const { return gold; }
  void SetGold(int64_t value) { gold = value; }
  int GetFlyMinutes() const { return flyMinutes; }
  void SetFlyMinutes(int value) { flyMinutes = value; }
  const std::string& GetRankName() const { return rankName; }
  void SetRankName(std::string value) { rankName = std::move(value); }
  // Chosen paint, 0 to 6.
  int GetSkinNum() const { return skinNum; }
  void SetSkinNum(int value) { skinNum = value; }
  // Number of the server line the player is on.
  int GetLineNum() const { return lineNum; }
  void SetLineNum(int value) { lineNum = value; }
  // 1 when this client runs the fight's computer pilots and reports their hits.
  int GetRoomMaster() const { return isRoomMaster; }
  void SetRoomMaster(int value) { isRoomMaster = value; }
  // 1 when no other human is in the current fight.
  int GetAloneInRoom() const { return aloneInRoom; }
  void SetAloneInRoom(int value) { aloneInRoom = value; }

  // Stores the profile part of a successful login reply ("SCLoginBack" with
  // result 0, "SCSimulationLoginBack"), field by field in the message's order;
  // the reply's loginExtra is not kept.
  void SetFromLogin(const proto::ProfileFields& profile);

  // Back to the values of a fresh start (tests only; the game never clears it).
  void ResetForTest() { *this = PlayerData(); }

 private:
  PlayerData() = default;
  PlayerData(const PlayerData&) = default;
  PlayerData& operator=(const PlayerData&) = default;

  std::string playerName;
  std::string unionName;
  int userId = 0;
  int64_t gold = 0;
  int flyMinutes = 0;
  std::string rankName;
  int skinNum = 0;
  int lineNum = 0;
  int isRoomMaster = 0;
  int aloneInRoom = 0;
};

}  // namespace aero
