// The stand-in's rooms and quick matching.
#include "tools/devserver/fight_host.h"

#include <algorithm>

#include "net/catalogue/service_msgs.h"
#include "tools/devserver/fight_host_fight.h"

namespace aero::devserver {

// Rooms and the waiting queue live in plain vectors, and both lead to BeginFight: StartRoomFight
// passes on a room's members, MatchWaiting the players who have waited long enough or are enough
// for a match. Requests first test where the player stands through RoomOf and FightOf. A change to
// a room ends in SendRoom, which sends the whole room to its members rather than the difference.
// Room pointers point into the vector, so they hold only until a room is added or erased.
FightHost::FightHost(const DevOptions& options, const AccountStore& accounts, Finder find,
                     Logger warn, Rewarder reward)
    : options_(options),
      accounts_(accounts),
      find_(std::move(find)),
      warn_(std::move(warn)),
      reward_(std::move(reward)) {}

FightHost::~FightHost() = default;

size_t FightHost::FightCount() const {
  return fights_.size();
}

// Null when the player has no session at the moment or the session's account is not found. RowOf
// then sends the row with only id, team and ready state filled in.
const Account* FightHost::AccountOf(int32_t userId) const {
  DevSession* s = find_ ? find_(userId) : nullptr;
  return s ? accounts_.Find(s->account) : nullptr;
}

FightHost::Room* FightHost::RoomOf(int32_t userId) {
  for (Room& room : rooms_) {
    for (const Member& m : room.members) {
      if (m.userId == userId) return &room;
    }
  }
  return nullptr;
}

proto::RoomMemberRow FightHost::RowOf(const Member& member) const {
  proto::RoomMemberRow row;
  row.userId = member.userId;
  row.teamNum = member.teamNum;
  row.ready = member.ready;
  if (const Account* a = AccountOf(member.userId)) {
    row.playerName = a->playerName;
    row.rankName = a->rankName;
    row.flyMinutes = a->flyMinutes;
  }
  return row;
}

void FightHost::SendRoom(const Room& room) {
  proto::SCRoomInfo info;
  info.roomId = room.roomId;
  info.ownerUserId = room.ownerUserId;
  info.roomPassword = room.password;
  for (const Member& m : room.members) info.members.push_back(RowOf(m));
  for (const Member& m : room.members) {
    if (DevSession* s = find_(m.userId)) s->Send(info);
  }
}

void FightHost::GetRoomInfo(DevSession& s) {
  if (const Room* room = RoomOf(s.userId)) {
    SendRoom(*room);
  } else {
    s.Send(proto::SCNoRoomInfo{});
  }
}

void FightHost::EnterRoom(DevSession& s, Room& room) {
  // The smaller team gets the newcomer.
  const auto first = std::count_if(room.members.begin(), room.members.end(),
                                   [](const Member& m) { return m.teamNum == 1; });
  // Twice team 1 against the whole count tells whether team 1 is no larger than team 2, and a tie
  // goes to team 1. Newcomers to an empty room get 1 (0 <= 0), then 2 (2 > 1), then 1 (2 <= 2).
  const auto team =
      static_cast<int32_t>(first * 2 <= static_cast<long>(room.members.size()) ? 1 : 2);
  room.members.push_back({s.userId, team, 0});
  SendRoom(room);
}

namespace {

// A refused room request: the reason, then the group's buttons back.
void Refuse(DevSession& s, const char* reason) {
  s.Send(proto::SCErrorTip{reason, 0});
  s.Send(proto::SCNoRoomInfo{});
}

}  // namespace

void FightHost::CreateRoom(DevSession& s, const std::string& password) {
  if (s.userId == 0 || RoomOf(s.userId) || FightOf(s.userId)) return Refuse(s, "无法创建房间");
  if (!IsStorableText(password)) return Refuse(s, "房间密码不可用");
  Room room;
  // Ids only count up and are not given out again, because a running fight remembers its room by
  // id and EndFight looks the room up by it.
  room.roomId = nextRoomId_++;
  room.ownerUserId = s.userId;
  room.password = password;
  rooms_.push_back(std::move(room));
  // The owner enters like any other member, which puts him first in the list and sends him the
  // reply. The reference is taken after the push, which may move the rooms.
  EnterRoom(s, rooms_.back());
}

void FightHost::JoinRoom(DevSession& s, int32_t roomId, const std::string& password) {
  if (s.userId == 0 || RoomOf(s.userId) || FightOf(s.userId)) return Refuse(s, "无法加入房间");
  for (Room& room : rooms_) {
    if (room.roomId != roomId) continue;
    if (room.password != password) return Refuse(s, "房间密码错误");
    if (room.members.size() >= static_cast<size_t>(kMaxMatchSize)) return Refuse(s, "房间已满");
    return EnterRoom(s, room);
  }
  Refuse(s, "房间不存在");
}

void FightHost::RapidJoinRoom(DevSession& s) {
  if (s.userId == 0 || RoomOf(s.userId) || FightOf(s.userId)) return Refuse(s, "无法加入房间");
  for (Room& room : rooms_) {
    // Rooms are tried in the order they were created. One with a password, without a free place or
    // with its owner in a fight is passed over.
    if (room.password.empty() && room.members.size() < static_cast<size_t>(kMaxMatchSize) &&
        !FightOf(room.ownerUserId)) {
      return EnterRoom(s, room);
    }
  }
  Refuse(s, "没有可加入的房间");
}

void FightHost::DropFromRoom(int32_t userId) {
  Room* room = RoomOf(userId);
  if (!room) return;
  std::erase_if(room->members, [userId](const Member& m) { return m.userId == userId; });
  if (room->members.empty()) {
    // The id is copied first: room points into the vector that erase_if is about to shift, so the
    // predicate must not read through it.
    const int32_t id = room->roomId;
    std::erase_if(rooms_, [id](const Room& r) { return r.roomId == id; });
    return;
  }
  // Members stand in the order they joined, so the room passes to the one who has been there
  // longest. With 7 (owner), 9 and 12, it is 9's once 7 leaves.
  if (room->ownerUserId == userId) room->ownerUserId = room->members.front().userId;
  SendRoom(*room);
}

void FightHost::LeaveRoom(DevSession& s) {
  if (!RoomOf(s.userId) || FightOf(s.userId)) return;
  DropFromRoom(s.userId);
  s.Send(proto::SCLeaveRoomBack{});
}

void FightHost::RemoveFromRoom(DevSession& s, int32_t userId) {
  Room* room = RoomOf(s.userId);
  // Only the owner may remove someone, not himself, and only from his own room. Other requests are
  // dropped without a reply.
  if (!room || room->ownerUserId != s.userId || userId == s.userId || RoomOf(userId) != room) {
    return;
  }
  DropFromRoom(userId);
  if (DevSession* out = find_(userId)) out->Send(proto::SCLeaveRoomBack{});
}

void FightHost::ChangeTeam(DevSession& s) {
  Room* room = RoomOf(s.userId);
  if (!room) return;
  for (Member& m : room->members) {
    if (m.userId == s.userId) m.teamNum = m.teamNum == 1 ? 2 : 1;
  }
  SendRoom(*room);
}

void FightHost::Ready(DevSession& s, int32_t ready) {
  Room* room = RoomOf(s.userId);
  if (!room) return;
  for (Member& m : room->members) {
    if (m.userId == s.userId) m.ready = ready == 1 ? 1 : 0;
  }
  SendRoom(*room);
}

void FightHost::CancelPassword(DevSession& s) {
  Room* room = RoomOf(s.userId);
  if (!room || room->ownerUserId != s.userId) return;
  room->password.clear();
  SendRoom(*room);
}

void FightHost::StartRoomFight(DevSession& s, Clock::time_point now) {
  Room* room = RoomOf(s.userId);
  if (!room || room->ownerUserId != s.userId || FightOf(s.userId)) return;
  for (const Member& m : room->members) {
    // The owner's start counts as his being ready, so his own flag is not looked at.
    if (m.userId != room->ownerUserId && m.ready != 1) {
      s.Send(proto::SCErrorTip{"还有玩家没有就绪", 0});
      return;
    }
  }
  bool twoTeams = false;
  std::vector<std::pair<int32_t, int32_t>> humans;
  for (const Member& m : room->members) {
    humans.emplace_back(m.userId, m.teamNum);
    // One member on another team than the first is enough for a team fight. If all chose the same
    // team it becomes mode 1, where each pilot wins by his own score.
    twoTeams = twoTeams || m.teamNum != room->members.front().teamNum;
  }
  BeginFight(twoTeams ? 2 : 1, std::move(humans), 0, room->roomId, now);
}

void FightHost::StartMatch(DevSession& s, int32_t matchMode, Clock::time_point now) {
  const bool busy = s.userId == 0 || RoomOf(s.userId) || FightOf(s.userId) ||
                    std::any_of(queue_.begin(), queue_.end(),
                                [&s](const Waiting& w) { return w.userId == s.userId; });
  if (busy) {
    s.Send(proto::SCStartMatchBack{1});
    return;
  }
  // Any mode but 2 is stored as 1, since MatchWaiting looks for these two only and another value
  // would wait without end.
  queue_.push_back({s.userId, matchMode == 2 ? 2 : 1, now});
  s.Send(proto::SCStartMatchBack{0});
}

void FightHost::CancelMatch(DevSession& s) {
  std::erase_if(queue_, [&s](const Waiting& w) { return w.userId == s.userId; });
  s.Send(proto::SCCancelMatchBack{});
}

void FightHost::MatchWaiting(Clock::time_point now) {
  const auto wait = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(options_.matchWait));
  for (int32_t mode : {1, 2}) {
    std::vector<Waiting> players;
    for (const Waiting& w : queue_) {
      if (w.matchMode == mode) players.push_back(w);
    }
    if (players.empty()) continue;
    const auto size = static_cast<size_t>(options_.matchSize);
    // The queue keeps the order of arrival, so the front player has waited longest. Enough players
    // start at once; fewer start only when his wait is over.
    if (players.size() < size && now - players.front().since < wait) continue;
    // Those beyond the match size stay queued for a later call, as each call begins at most one
    // fight per mode. The cut also keeps the number of computer pilots below from going negative.
    if (players.size() > size) players.resize(size);
    std::vector<std::pair<int32_t, int32_t>> humans;
    for (size_t i = 0; i < players.size(); ++i) {
      // Two teams in turn in mode 2; in mode 1 everyone flies for himself.
      const auto team = static_cast<int32_t>(mode == 2 ? i % 2 + 1 : i + 1);
      humans.emplace_back(players[i].userId, team);
      const int32_t id = players[i].userId;
      std::erase_if(queue_, [id](const Waiting& w) { return w.userId == id; });
    }
    BeginFight(mode, std::move(humans), static_cast<int>(size - players.size()), 0, now);
  }
}

}  // namespace aero::devserver
