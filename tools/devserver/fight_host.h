#pragma once
// The stand-in's lobby and fights: rooms with teams, passwords and ready
// states; quick matching that fills a match with computer pilots (negative
// ids) up to the match size; the fight start with its roster and fighter
// records; the relay of each fighter's flight to the players of the fight
// (the fight's rewards go to the accounts); hits, deaths, respawns, supply props, the score board;
// and the fight end after the fight time. It is a development stand-in: it trusts what the clients
// report and checks only what keeps its own state sound.
//
// Players are reached by user id through the finder given at construction;
// every call names the sending session and the time, so that tests can drive
// the clock. One thread, like the rest of the server.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/net_msg.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_options.h"
#include "tools/devserver/dev_session.h"

namespace aero::devserver {

class FightHost {
 public:
  using Clock = std::chrono::steady_clock;
  using Finder = std::function<DevSession*(int32_t userId)>;
  // A line for the log; lines with a key are written once per key, then counted.
  using Logger = std::function<void(std::string_view key, std::string_view line)>;
  // Credits a player's fight reward (gold, experience) to the account and
  // fills the fight end's level fields (curExp, needExp, nowLevel, upLevel).
  using Rewarder = std::function<void(DevSession& player, proto::SCFightEnd& end)>;

  // Who hears the "SC" form of a fighter's flight message: the fight's other
  // players, or every player of the fight, the sender too (a launch happens
  // on each client, the launcher's own included, when the relay arrives).
  enum class Heard { ByOthers, ByAll };
  // Of a flight message's "CS" name (with or without "_Ai"); ByOthers for
  // any other name.
  static Heard HeardBy(std::string_view name);

  // What a fight's header says to every fighter.
  static constexpr float kPosSyncInterval = 0.25f;  // seconds
  static constexpr float kRebirthInterval = 5;      // seconds
  // The client counts down and takes off before it flies: the fight time
  // runs from about this long after the start.
  static constexpr double kStartDelay = 6;     // seconds
  static constexpr double kPropInterval = 30;  // seconds between supply drops
  static constexpr int kKillScore = 100;
  static constexpr int32_t kFirstRoomId = 1001;

  FightHost(const DevOptions& options, const AccountStore& accounts, Finder find, Logger warn,
            Rewarder reward = {});
  ~FightHost();
  FightHost(const FightHost&) = delete;
  FightHost& operator=(const FightHost&) = delete;

  // ---- rooms (replies "SCRoomInfo" to every member, or "SCNoRoomInfo")
  void GetRoomInfo(DevSession& s);
  void CreateRoom(DevSession& s, const std::string& password);
  void JoinRoom(DevSession& s, int32_t roomId, const std::string& password);
  void RapidJoinRoom(DevSession& s);
  void LeaveRoom(DevSession& s);
  void RemoveFromRoom(DevSession& s, int32_t userId);
  void ChangeTeam(DevSession& s);
  void Ready(DevSession& s, int32_t ready);
  void CancelPassword(DevSession& s);
  void StartRoomFight(DevSession& s, Clock::time_point now);

  // ---- quick matching
  void StartMatch(DevSession& s, int32_t matchMode, Clock::time_point now);
  void CancelMatch(DevSession& s);

  // ---- in a fight
  // A flight message of a fighter ("CSPosSync", "CSControlSycn",
  // "CSShootSync", "CSAddSpeedSync", "CSRocketSync" and their "_Ai" forms
  // for computer pilots, which only the room master sends) goes, as its "SC"
  // form, to the players HeardBy names. A position with a float that is not
  // finite goes nowhere (logged once). False when `name` is none of them.
  bool Relay(DevSession& s, std::string_view name, NetMsg& message);
  void Hit(DevSession& s, const proto::CSHit& hit, Clock::time_point now);
  void Death(DevSession& s, int32_t userId, int32_t killerId, Clock::time_point now);
  void Rebirth(DevSession& s, int32_t userId);
  void PropDestroy(DevSession& s, const proto::CSPropDestroy& prop);
  void FightInfo(DevSession& s);

  // The connection of a logged-in player went away: out of the queue, the
  // room and the fight (the others hear "SCDestroyPlayer").
  void Left(int32_t userId);
  // Matches waiting players, respawns the dead, drops props, ends fights.
  void Tick(Clock::time_point now);

  // For tests.
  size_t FightCount() const;
  size_t RoomCount() const { return rooms_.size(); }

 private:
  struct Member {
    int32_t userId = 0;
    int32_t teamNum = 1;
    int32_t ready = 0;
  };
  struct Room {
    int32_t roomId = 0;
    int32_t ownerUserId = 0;
    std::string password;
    std::vector<Member> members;
  };
  struct Waiting {
    int32_t userId = 0;
    int32_t matchMode = 1;
    Clock::time_point since;
  };
  struct Fighter;
  struct Fight;

  Room* RoomOf(int32_t userId);
  void SendRoom(const Room& room);
  void DropFromRoom(int32_t userId);
  void EnterRoom(DevSession& s, Room& room);
  Fight* FightOf(int32_t userId);
  void BeginFight(int32_t fightMode, std::vector<std::pair<int32_t, int32_t>> humans,
                  int computerPilots, int32_t roomId, Clock::time_point now);
  void Kill(Fight& fight, Fighter& victim, int32_t killerId, Clock::time_point now);
  void Respawn(Fight& fight, Fighter& fighter);
  void EndFight(Fight& fight);
  std::vector<proto::ScoreRow> ScoreRows(const Fight& fight) const;
  template <class T>
  void SendToPlayers(const Fight& fight, const T& message, int32_t except = 0);
  template <class T>
  void RelayTo(const Fight& fight, std::string_view name, const T& message, int32_t sender);
  void MatchWaiting(Clock::time_point now);
  proto::RoomMemberRow RowOf(const Member& member) const;
  const Account* AccountOf(int32_t userId) const;

  const DevOptions& options_;
  const AccountStore& accounts_;
  Finder find_;
  Logger warn_;
  Rewarder reward_;
  std::vector<Room> rooms_;
  std::vector<Waiting> queue_;
  std::vector<std::unique_ptr<Fight>> fights_;
  int32_t nextRoomId_ = kFirstRoomId;
  int nextFightId_ = 1;
};

}  // namespace aero::devserver
