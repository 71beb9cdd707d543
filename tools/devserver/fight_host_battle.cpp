// The stand-in's fights: start, relays, hits and deaths, respawns, props,
// the score board and the end.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "tools/devserver/fight_host.h"
#include "tools/devserver/fight_host_fight.h"

namespace aero::devserver {
namespace {

// The fighters start on a circle round the arena's middle, facing it.
constexpr float kStartRadius = 150;
// Tick drops the supply props at this height too.
constexpr float kStartHeight = 400;

// Players and computer pilots share these flight values. BeginFight adds what differs, such as the
// skin and the place.
proto::FighterRecord BaseRecord(int32_t userId, std::string name, int32_t teamNum) {
  proto::FighterRecord r;
  r.userId = userId;
  r.playerName = std::move(name);
  r.teamNum = teamNum;
  r.maxHp = 100;
  r.moveSpeed = 20;
  r.turnSpeed = 10;
  r.pitchSpeed = 10;
  r.radarLength = 500;
  r.lockMinDistance = 20;
  r.lockMaxDistance = 300;
  r.rocket1Count = 4;
  r.rocket2Count = 2;
  r.hotCheatCount = 3;
  r.rocket1Interval = 2;
  r.rocket2Interval = 4;
  r.hotCheatInterval = 8;
  r.addSpeedEnergy = 150;
  r.addSpeedEnergyRecover = 5;
  return r;
}

// The angle runs from the +z axis towards +x, and the yaw is the opposite direction, kept below
// 360. Fighter 0 of 4 stands at x 0, z 150 with yaw 180; fighter 1 at x 150, z 0 with yaw 270; for
// fighter 3, 270 + 180 = 450 becomes 90.
void PlaceOnCircle(proto::FighterRecord& r, size_t index, size_t count) {
  const double angle = 2 * std::numbers::pi * static_cast<double>(index) /
                       static_cast<double>(std::max<size_t>(count, 1));
  r.posX = static_cast<float>(kStartRadius * std::sin(angle));
  r.posY = kStartHeight;
  r.posZ = static_cast<float>(kStartRadius * std::cos(angle));
  r.yaw = static_cast<float>(std::fmod(angle * 180 / std::numbers::pi + 180, 360));
}

FightHost::Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<FightHost::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace

// Computer pilots have negative ids and no session, so they are passed over, as are players whose
// session is gone. An except of 0 leaves nobody out.
template <class T>
void FightHost::SendToPlayers(const Fight& fight, const T& message, int32_t except) {
  for (const Fighter& f : fight.fighters) {
    const int32_t id = f.record.userId;
    if (id <= 0 || id == except) continue;
    if (DevSession* s = find_(id)) s->Send(message);
  }
}

// For players' ids only: computer pilots are numbered from -1 in every fight, so a negative id
// would find the first fight that has one. Look pilots up with Find in the sender's fight instead.
// The pointer survives new fights being added, as each is held by its own unique_ptr, but not the
// erasing of its fight.
FightHost::Fight* FightHost::FightOf(int32_t userId) {
  if (userId == 0) return nullptr;
  for (const auto& fight : fights_) {
    if (fight->Find(userId)) return fight.get();
  }
  return nullptr;
}

void FightHost::BeginFight(int32_t fightMode, std::vector<std::pair<int32_t, int32_t>> humans,
                           int computerPilots, int32_t roomId, Clock::time_point now) {
  auto fight = std::make_unique<Fight>();
  fight->id = nextFightId_++;
  fight->fightMode = fightMode;
  fight->roomId = roomId;
  for (const auto& [userId, team] : humans) {
    Fighter f;
    const Account* a = AccountOf(userId);
    // A player whose account can't be reached flies under his id as name.
    f.record = BaseRecord(userId, a ? a->playerName : std::to_string(userId), team);
    f.record.skinNum = a && a->skinNum >= 0 && a->skinNum <= 6 ? a->skinNum : 0;
    f.rankName = a ? a->rankName : "";
    fight->fighters.push_back(std::move(f));
  }
  for (int i = 0; i < computerPilots; ++i) {
    // The index goes on from the players, so the teams keep alternating: after three players on
    // teams 1, 2, 1 in mode 2, the first pilot has index 3 and joins team 2. In mode 1 he gets
    // team 4, a number nobody else has.
    const size_t index = fight->fighters.size();
    const auto team = static_cast<int32_t>(fightMode == 2 ? index % 2 + 1 : index + 1);
    Fighter f;
    f.record = BaseRecord(-(i + 1), "电脑" + std::to_string(i + 1), team);
    f.record.aiLv = 1;
    f.record.skinNum = (i + 1) % 7;
    f.rankName = "列兵";
    fight->fighters.push_back(std::move(f));
  }
  proto::SCFightUserIdList roster;
  proto::SCFightStart start;
  start.fightMode = fightMode;
  start.fightTime = options_.fightSeconds;
  start.posSyncInterval = kPosSyncInterval;
  start.rebirthInterval = kRebirthInterval;
  // A second pass, because the spacing on the circle needs the final number of fighters. Each
  // record must be placed before it is copied into the start message; it also keeps the place to
  // which Respawn returns the fighter.
  for (size_t i = 0; i < fight->fighters.size(); ++i) {
    Fighter& f = fight->fighters[i];
    PlaceOnCircle(f.record, i, fight->fighters.size());
    f.hp = f.record.maxHp;
    roster.userIds.push_back(f.record.userId);
    start.fighters.push_back(f.record);
  }
  // Both times count from the end of the start delay. With a delay of 6 and 300 fight seconds, the
  // fight ends 306 seconds from now and the first props come after 36.
  fight->endAt = now + Seconds(options_.startDelay + options_.fightSeconds);
  fight->nextPropAt = now + Seconds(options_.startDelay + kPropInterval);
  bool master = true;
  for (const Fighter& f : fight->fighters) {
    DevSession* s = f.record.userId > 0 ? find_(f.record.userId) : nullptr;
    // Skipping before master is cleared matters: if the first player has no session, the next one
    // who has gets the computer pilots.
    if (!s) continue;
    s->Send(roster);
    // The first player runs the computer pilots.
    if (master) s->Send(proto::SCIsFightRoomMaster{});
    master = false;
    s->Send(start);
  }
  if (warn_) {
    warn_("fight " + std::to_string(fight->id) + ": " + std::to_string(humans.size()) +
          " players, " + std::to_string(computerPilots) + " computer pilots, mode " +
          std::to_string(fightMode));
  }
  fights_.push_back(std::move(fight));
}

// The result tells only whether the name is known: a known message that is dropped, for want of a
// fight or for a bad position, still gives true. A player's own message goes out under the
// session's id, a pilot's under the aiId it names.
bool FightHost::Relay(DevSession& s, std::string_view name, NetMsg& message) {
  Fight* fight = FightOf(s.userId);
  // A computer pilot's message names the pilot; it must be of the sender's fight.
  auto pilot = [fight](int32_t aiId) { return fight && aiId < 0 && fight->Find(aiId); };
  if (name == proto::CSPosSync::kName) {
    const auto m = proto::Read<proto::CSPosSync>(message);
    if (fight && proto::AllFinite(m)) {
      SendToPlayers(
          *fight, proto::SCPosSycn{s.userId, m.posX, m.posY, m.posZ, m.eulerX, m.eulerY, m.eulerZ},
          s.userId);
    }
  } else if (name == proto::CSPosSync_Ai::kName) {
    const auto m = proto::Read<proto::CSPosSync_Ai>(message);
    // A true pilot() also means that fight is set, so it can be dereferenced here.
    if (pilot(m.aiId) && proto::AllFinite(m)) {
      SendToPlayers(*fight,
                    proto::SCPosSycn{m.aiId, m.posX, m.posY, m.posZ, m.eulerX, m.eulerY, m.eulerZ},
                    s.userId);
    }
  } else if (name == proto::CSControlSycn::kName) {
    const auto m = proto::Read<proto::CSControlSycn>(message);
    if (fight)
      SendToPlayers(*fight, proto::SCControlSycn{s.userId, m.controlX, m.controlY}, s.userId);
  } else if (name == proto::CSControlSycn_Ai::kName) {
    const auto m = proto::Read<proto::CSControlSycn_Ai>(message);
    if (pilot(m.aiId)) {
      SendToPlayers(*fight, proto::SCControlSycn{m.aiId, m.controlX, m.controlY}, s.userId);
    }
  } else if (name == proto::CSShootSync::kName) {
    const auto m = proto::Read<proto::CSShootSync>(message);
    if (fight) SendToPlayers(*fight, proto::SCShootSync{s.userId, m.shootOn}, s.userId);
  } else if (name == proto::CSShootSync_Ai::kName) {
    const auto m = proto::Read<proto::CSShootSync_Ai>(message);
    if (pilot(m.aiId)) SendToPlayers(*fight, proto::SCShootSync{m.aiId, m.shootOn}, s.userId);
  } else if (name == proto::CSAddSpeedSync::kName) {
    const auto m = proto::Read<proto::CSAddSpeedSync>(message);
    if (fight) SendToPlayers(*fight, proto::SCAddSpeedSync{s.userId, m.addSpeedOn}, s.userId);
  } else if (name == proto::CSAddSpeedSync_Ai::kName) {
    const auto m = proto::Read<proto::CSAddSpeedSync_Ai>(message);
    if (pilot(m.aiId)) SendToPlayers(*fight, proto::SCAddSpeedSync{m.aiId, m.addSpeedOn}, s.userId);
  } else if (name == proto::CSRocketSync::kName) {
    const auto m = proto::Read<proto::CSRocketSync>(message);
    if (fight) {
      SendToPlayers(*fight, proto::SCRocketSync{s.userId, m.rocketKind, m.targetId}, s.userId);
    }
  } else if (name == proto::CSRocketSync_Ai::kName) {
    const auto m = proto::Read<proto::CSRocketSync_Ai>(message);
    if (pilot(m.aiId)) {
      SendToPlayers(*fight, proto::SCRocketSync{m.aiId, m.rocketKind, m.targetId}, s.userId);
    }
  } else {
    return false;
  }
  return true;
}

void FightHost::Hit(DevSession& s, const proto::CSHit& hit, Clock::time_point now) {
  Fight* fight = FightOf(s.userId);
  // Negative damage would add hit points to the victim and take score from the attacker.
  if (!fight || hit.damage <= 0) return;
  Fighter* victim = fight->Find(hit.userId);
  Fighter* attacker = fight->Find(hit.attackerId);
  if (!victim || victim->dead || !attacker || attacker == victim) return;
  // Only the hit points still left count, so hp stops at 0 and the score can't grow by overkill. A
  // hit of 50 on a victim with 30 left scores 30, and Kill then adds 100.
  const int32_t damage = std::min(hit.damage, victim->hp);
  victim->hp -= damage;
  attacker->score += damage;
  if (attacker->record.userId > 0) {
    if (DevSession* a = find_(attacker->record.userId)) {
      // Sent before Kill, so this score does not yet include the bonus for the kill.
      a->Send(proto::SCScoreSync{attacker->score, victim->record.userId, damage});
    }
  }
  if (victim->hp <= 0) Kill(*fight, *victim, attacker->record.userId, now);
}

// A client may report the same death that Hit has already found. The dead flag keeps it from
// counting twice, so whichever comes first decides the killer.
void FightHost::Death(DevSession& s, int32_t userId, int32_t killerId, Clock::time_point now) {
  Fight* fight = FightOf(s.userId);
  Fighter* victim = fight ? fight->Find(userId) : nullptr;
  if (victim && !victim->dead) Kill(*fight, *victim, killerId, now);
}

// Callers make sure the victim is alive; a second call would count another death and push the
// respawn back.
void FightHost::Kill(Fight& fight, Fighter& victim, int32_t killerId, Clock::time_point now) {
  victim.dead = true;
  victim.hp = 0;
  ++victim.deaths;
  victim.rebirthAt = now + Seconds(kRebirthInterval);
  std::string news = victim.record.playerName + " 被击落";
  // A killer who is not in the fight, or is the victim himself, earns nothing, and the news stays
  // the plain "shot down" line.
  if (Fighter* killer = fight.Find(killerId); killer && killer != &victim) {
    ++killer->kills;
    killer->score += kKillScore;
    news = killer->record.playerName + " 击落了 " + victim.record.playerName;
    if (killer->record.userId > 0) {
      if (DevSession* k = find_(killer->record.userId)) {
        k->Send(proto::SCGetContinueKill{killer->kills});
      }
    }
  }
  SendToPlayers(fight, proto::SCDeathSync{victim.record.userId});
  SendToPlayers(fight, proto::SCNewRebirthTime{victim.record.userId, kRebirthInterval});
  SendToPlayers(fight, proto::SCFightNews{1, news});
}

// Back to the starting place with full hit points. The record's position is still the one from
// PlaceOnCircle, as Relay passes positions on without storing them. Score, kills and deaths stay.
void FightHost::Respawn(Fight& fight, Fighter& f) {
  f.dead = false;
  f.hp = f.record.maxHp;
  SendToPlayers(fight, proto::SCRebirthSync{f.record.userId, f.record.posX, f.record.posY,
                                            f.record.posZ, f.record.yaw});
}

void FightHost::Rebirth(DevSession& s, int32_t userId) {
  Fight* fight = FightOf(s.userId);
  Fighter* f = fight ? fight->Find(userId) : nullptr;
  // Either this request or Tick's timer brings the fighter back, whichever is first; the other
  // then finds him alive and does nothing.
  if (f && f->dead) Respawn(*fight, *f);
}

// The fight keeps no list of its props, so the report is passed on as it came, to the sender too.
void FightHost::PropDestroy(DevSession& s, const proto::CSPropDestroy& prop) {
  if (Fight* fight = FightOf(s.userId)) {
    SendToPlayers(*fight, proto::SCPropDestroySync{prop.userId, prop.propId, prop.propKind});
  }
}

std::vector<proto::ScoreRow> FightHost::ScoreRows(const Fight& fight) const {
  std::vector<proto::ScoreRow> rows;
  for (const Fighter& f : fight.fighters) {
    rows.push_back({f.record.teamNum, f.record.playerName, f.rankName, f.score, f.deaths, f.kills,
                    f.record.userId});
  }
  // Best score first, which EndFight relies on. Equal scores stay in the order of the fighters, so
  // the board does not shuffle between two requests.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const proto::ScoreRow& a, const proto::ScoreRow& b) { return a.score > b.score; });
  return rows;
}

void FightHost::FightInfo(DevSession& s) {
  if (const Fight* fight = FightOf(s.userId)) {
    s.Send(proto::SCGetFightInfoBack{ScoreRows(*fight)});
  } else {
    s.Send(proto::SCGetFightInfoBack{});
  }
}

// Sends the results but leaves the fight in fights_; Tick erases it afterwards.
void FightHost::EndFight(Fight& fight) {
  const std::vector<proto::ScoreRow> rows = ScoreRows(fight);
  // The winners: the team with the higher score in a team fight, else the
  // best pilot(s).
  int32_t team1 = 0, team2 = 0;
  for (const proto::ScoreRow& r : rows) (r.teamNum == 1 ? team1 : team2) += r.score;
  // Computer pilots are among the rows, so in mode 1 a player can lose to one of them.
  const int32_t best = rows.empty() ? 0 : rows.front().score;
  for (const Fighter& f : fight.fighters) {
    if (f.record.userId <= 0) continue;
    DevSession* s = find_(f.record.userId);
    if (!s) continue;
    // A tie differs by mode. At 500 to 500 in a team fight neither side is greater and all players
    // lose; in mode 1 every pilot who shares the best score wins, even if it is 0.
    const bool won = fight.fightMode == 2 ? (f.record.teamNum == 1 ? team1 > team2 : team2 > team1)
                                          : f.score == best;
    proto::SCFightEnd end;
    end.result = won ? 1 : 2;
    end.gold = won ? 200 : 100;
    // Whole-number division: a score of 255 gives 25 + 10 = 35, and a score of 0 still gives 10.
    end.exp = f.score / 10 + 10;
    end.curExp = end.exp;
    end.needExp = 1000;
    end.nowLevel = f.rankName;
    end.upLevel = f.rankName;
    end.rows = rows;
    s->Send(end);
  }
  if (fight.roomId != 0) {
    for (Room& room : rooms_) {
      if (room.roomId != fight.roomId) continue;
      // Everyone but the owner has to report ready again before the room's next fight. If the room
      // has been closed meanwhile, no id matches and nothing happens.
      for (Member& m : room.members) m.ready = 0;
    }
  }
  if (warn_) warn_("fight " + std::to_string(fight.id) + ": over");
}

void FightHost::Left(int32_t userId) {
  if (userId == 0) return;
  std::erase_if(queue_, [userId](const Waiting& w) { return w.userId == userId; });
  if (Fight* fight = FightOf(userId)) {
    std::erase_if(fight->fighters,
                  [userId](const Fighter& f) { return f.record.userId == userId; });
    // The player is already off the list, so only those who remain hear of it.
    SendToPlayers(*fight, proto::SCDestroyPlayer{userId});
    const bool anyPlayer = std::any_of(fight->fighters.begin(), fight->fighters.end(),
                                       [](const Fighter& f) { return f.record.userId > 0; });
    // Computer pilots alone don't keep a fight going; it is dropped at once, without results.
    if (!anyPlayer) {
      // Copied because the erase destroys the fight that the pointer refers to.
      const int id = fight->id;
      std::erase_if(fights_, [id](const auto& f) { return f->id == id; });
    }
  }
  DropFromRoom(userId);
}

void FightHost::Tick(Clock::time_point now) {
  // Matching comes first, so a fight begun now is already among those looked at below.
  MatchWaiting(now);
  for (const auto& fight : fights_) {
    for (Fighter& f : fight->fighters) {
      if (f.dead && now >= f.rebirthAt) Respawn(*fight, f);
    }
    if (now >= fight->nextPropAt) {
      // Counted from now and not from the planned time, so a late call makes one drop instead of
      // several to catch up.
      fight->nextPropAt = now + Seconds(kPropInterval);
      proto::SCCreateScienceProp drop;
      for (int32_t kind = 1; kind <= 4; ++kind) {
        // Kinds 1 to 4 give -120, -40, 40 and 120. With z as the negative of x, the four props lie
        // on a diagonal through the arena's middle.
        const float side = static_cast<float>(kind * 2 - 5) * 40;
        drop.props.push_back({fight->nextPropId++, kind, side, kStartHeight, -side});
      }
      SendToPlayers(*fight, drop);
    }
  }
  // Ended fights are noted by id and erased after the loop, since erasing inside it would
  // invalidate the iteration.
  std::vector<int> over;
  for (const auto& fight : fights_) {
    if (now >= fight->endAt) {
      EndFight(*fight);
      over.push_back(fight->id);
    }
  }
  std::erase_if(fights_, [&over](const auto& f) {
    return std::find(over.begin(), over.end(), f->id) != over.end();
  });
}

}  // namespace aero::devserver
