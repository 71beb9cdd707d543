// The stand-in's lobby and fights over real TCP on 127.0.0.1: quick matching
// with computer pilots, rooms with passwords, teams and ready states, the
// fight start, the relays between the players of a fight, hits and deaths,
// respawns, leaving, and the fight end after the fight time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "tests/tools/devserver/dev_client.h"

namespace aero::devserver::test {
namespace {

// Plays whole sessions against the host through client connections: accounts, matching, rooms,
// fight start, relays and the fight end. Each test adjusts `options` first, then starts the
// server, then logs its players in, and from there checks what every connection receives after
// each request. The fixture supplies the login and a ready-made match of two players. State
// carries on from step to step within a test, so messages must be read in the order they arrive:
// one left unread would be met by a later check.
class FightHostTest : public DevServerTest {
 protected:
  // Defaults for a lone player: the match starts without waiting, and three seats with one player
  // leave two for computer pilots. One second of fight lets a test reach the fight end. Tests that
  // need other values overwrite them before StartServer().
  FightHostTest() {
    options.fightSeconds = 1;
    options.matchSize = 3;
    options.matchWait = 0;
    options.startDelay = 0;
  }
  // A new guest, logged in on its own connection; `userId` set to its id.
  std::unique_ptr<DevClient> Player(int32_t& userId) {
    auto client = Logic();
    EXPECT_TRUE(client->Send(Register(2)));
    const auto reg = client->Expect<proto::SCRegisterBack>();
    EXPECT_TRUE(reg);
    // The ASSERT macros return without a value, so they cannot be used in a function that returns
    // a client; this does the early exit by hand. The client handed back is then not logged in and
    // `userId` is left as the caller set it, while a failed login sets it to 0.
    if (!reg) return client;
    EXPECT_TRUE(client->Send(proto::CSLogin{reg->account, reg->password}));
    const auto login = client->Expect<proto::SCLoginBack>();
    EXPECT_TRUE(login);
    userId = login ? login->profile.userId : 0;
    return client;
  }
  template <class T>
  static std::optional<T> Until(DevClient& client) {
    // The qualifier is needed: inside the class the plain name finds this member, which would then
    // call itself without end.
    return test::Until<T>(client);
  }
  // Two new players (the first the room master) in one quick match of 60 s
  // with a computer pilot, both past the fight start.
  void TwoInAMatch(std::unique_ptr<DevClient>& master, int32_t& a,
                   std::unique_ptr<DevClient>& other, int32_t& b) {
    // Sets the options and starts the server itself, so a caller must not have started it. The
    // wait of 1 keeps the match open for the second player; with the fixture's 0 the first one
    // would be matched with pilots alone. Two players in three seats leave one pilot, -1.
    options.fightSeconds = 60;
    options.matchWait = 1;
    StartServer();
    master = Player(a);
    other = Player(b);
    ASSERT_TRUE(master->Send(proto::CSStartMatch{1}));
    ASSERT_TRUE(other->Send(proto::CSStartMatch{1}));
    // Pins the roles, since the tests send the pilot's messages through `master`. Until reads past
    // the match reply and the roster, which come earlier.
    ASSERT_TRUE(Until<proto::SCIsFightRoomMaster>(*master));
    ASSERT_TRUE(Until<proto::SCFightStart>(*master));
    ASSERT_TRUE(Until<proto::SCFightStart>(*other));
  }
};

TEST_F(FightHostTest, AQuickMatchFillsWithComputerPilotsAndEndsAfterTheFightTime) {
  StartServer();
  int32_t me = 0;
  auto client = Player(me);
  ASSERT_TRUE(client->Send(proto::CSGetRoomInfo{}));
  EXPECT_TRUE(client->Expect<proto::SCNoRoomInfo>());
  ASSERT_TRUE(client->Send(proto::CSStartMatch{1}));
  const auto back = client->Expect<proto::SCStartMatchBack>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->result, 0);
  const auto roster = client->Expect<proto::SCFightUserIdList>();
  ASSERT_TRUE(roster);
  // Pilots take the free seats with ids counting down from -1, so three seats and one player give
  // me, -1, -2. Negative ids cannot collide with the player's own.
  EXPECT_EQ(roster->userIds, (std::vector<int32_t>{me, -1, -2}));
  EXPECT_TRUE(client->Expect<proto::SCIsFightRoomMaster>()) << "the only player runs the pilots";
  const auto start = client->Expect<proto::SCFightStart>();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->fightMode, 1);
  // This is `options.fightSeconds` as the client is told it.
  EXPECT_EQ(start->fightTime, 1);
  ASSERT_EQ(start->fighters.size(), 3u);
  EXPECT_EQ(start->fighters[0].userId, me);
  EXPECT_EQ(start->fighters[0].playerName, "游客" + std::to_string(me));
  for (const proto::FighterRecord& f : start->fighters) {
    EXPECT_GT(f.maxHp, 0);
    EXPECT_NEAR(f.posY, 400, 1e-3);
  }
  EXPECT_GT(start->fighters[1].aiLv, 0);
  // A second request while in the fight is refused.
  ASSERT_TRUE(client->Send(proto::CSStartMatch{1}));
  const auto again = client->Expect<proto::SCStartMatchBack>();
  ASSERT_TRUE(again);
  EXPECT_NE(again->result, 0);

  // The room master's computer pilot is killed by the player: score and news.
  ASSERT_TRUE(client->Send(proto::CSHit{-1, me, 60}));
  const auto score = Until<proto::SCScoreSync>(*client);
  ASSERT_TRUE(score);
  EXPECT_EQ(score->score, 60);
  EXPECT_EQ(score->playerId, -1);
  // The second 60 is more than the pilot has left, so it kills. The waits below follow the order
  // in which the results arrive; as Until drops what it reads past, swapping two of them would
  // lose a message.
  ASSERT_TRUE(client->Send(proto::CSHit{-1, me, 60}));
  const auto streak = Until<proto::SCGetContinueKill>(*client);
  ASSERT_TRUE(streak) << "the killer hears its kill count";
  EXPECT_EQ(streak->killCount, 1);
  const auto death = Until<proto::SCDeathSync>(*client);
  ASSERT_TRUE(death);
  EXPECT_EQ(death->userId, -1);
  const auto rebirth = Until<proto::SCNewRebirthTime>(*client);
  ASSERT_TRUE(rebirth);
  EXPECT_EQ(rebirth->userId, -1);
  const auto news = Until<proto::SCFightNews>(*client);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->newsType, 1);
  // Pilot -1 appears in the news under the name 电脑1, and the guest under the same name as in the
  // fighter list.
  EXPECT_EQ(news->content, "游客" + std::to_string(me) + " 击落了 电脑1");
  ASSERT_TRUE(client->Send(proto::CSGetFightInfo{}));
  const auto board = Until<proto::SCGetFightInfoBack>(*client);
  ASSERT_TRUE(board);
  ASSERT_EQ(board->rows.size(), 3u);
  EXPECT_EQ(board->rows[0].playerId, me);
  EXPECT_EQ(board->rows[0].killNum, 1);
  // Damage counts just as far as the hit points reach: 60 from the first hit and 40 from the
  // second make 100, not 120, and the kill bonus comes on top.
  EXPECT_EQ(board->rows[0].score, 100 + FightHost::kKillScore);

  // The steps above have to fit into the one-second fight. Had the end arrived during one of their
  // waits, it would have been read past and this wait would fail.
  const auto end = Until<proto::SCFightEnd>(*client);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->result, 1) << "the best pilot wins";
  EXPECT_GT(end->gold, 0);
  EXPECT_GT(end->needExp, 0);
  EXPECT_LT(end->exp + end->curExp, end->needExp) << "a short fight fills no level";
  EXPECT_EQ(end->nowLevel, "列兵");
  EXPECT_EQ(end->rows.size(), 3u);
  // Back in the lobby the player can match again.
  ASSERT_TRUE(client->Send(proto::CSStartMatch{2}));
  const auto next = Until<proto::SCStartMatchBack>(*client);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->result, 0);
}

TEST_F(FightHostTest, CancellingLeavesTheQueue) {
  // A long wait keeps the player queued; with the fixture's 0 the fight would begin before the
  // cancel request could take effect.
  options.matchWait = 60;
  StartServer();
  int32_t me = 0;
  auto client = Player(me);
  ASSERT_TRUE(client->Send(proto::CSStartMatch{1}));
  EXPECT_TRUE(client->Expect<proto::SCStartMatchBack>());
  ASSERT_TRUE(client->Send(proto::CSCancelMatch{}));
  EXPECT_TRUE(client->Expect<proto::SCCancelMatchBack>());
  EXPECT_TRUE(client->Silent(std::chrono::milliseconds(200)));
}

TEST_F(FightHostTest, TwoPlayersInALockedRoomFightAndSeeEachOther) {
  // Long enough that the fight end does not break into the relay and silence checks below.
  options.fightSeconds = 60;
  StartServer();
  int32_t a = 0, b = 0;
  auto owner = Player(a);
  auto guest = Player(b);
  ASSERT_TRUE(owner->Send(proto::CSCreateRoom{"pw"}));
  const auto created = owner->Expect<proto::SCRoomInfo>();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->ownerUserId, a);
  EXPECT_EQ(created->roomPassword, "pw");
  const int32_t roomId = created->roomId;

  ASSERT_TRUE(guest->Send(proto::CSJoinRoom{roomId, "nope"}));
  // A refused join is answered by two messages, the tip and then the notice that the player has no
  // room. Both are read here so that neither is taken for the answer to the next request.
  EXPECT_TRUE(guest->Expect<proto::SCErrorTip>());
  EXPECT_TRUE(guest->Expect<proto::SCNoRoomInfo>());
  ASSERT_TRUE(guest->Send(proto::CSRapidJoinRoom{}));  // a locked room is not for everyone
  EXPECT_TRUE(guest->Expect<proto::SCErrorTip>());
  EXPECT_TRUE(guest->Expect<proto::SCNoRoomInfo>());
  ASSERT_TRUE(guest->Send(proto::CSJoinRoom{roomId, "pw"}));
  const auto joined = guest->Expect<proto::SCRoomInfo>();
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->members.size(), 2u);
  // Members are listed in the order they joined: the owner at 0, the guest at 1.
  EXPECT_EQ(joined->members[1].userId, b);
  EXPECT_NE(joined->members[0].teamNum, joined->members[1].teamNum) << "the smaller team";
  // A change to the room is sent to both members. The owner's copy is read at each step, or an old
  // one would stand in for the reply a later step waits for.
  EXPECT_TRUE(owner->Expect<proto::SCRoomInfo>());

  // Not everyone is ready yet.
  ASSERT_TRUE(owner->Send(proto::CSStartFight{}));
  // It is the guest's ready state that is missing. The owner never sends one, and the start below
  // still succeeds.
  EXPECT_TRUE(owner->Expect<proto::SCErrorTip>());
  ASSERT_TRUE(guest->Send(proto::CSReady{1}));
  const auto ready = guest->Expect<proto::SCRoomInfo>();
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->members[1].ready, 1);
  EXPECT_TRUE(owner->Expect<proto::SCRoomInfo>());
  ASSERT_TRUE(owner->Send(proto::CSCancelPassWord{}));
  const auto open = owner->Expect<proto::SCRoomInfo>();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->roomPassword, "");
  EXPECT_TRUE(guest->Expect<proto::SCRoomInfo>());

  ASSERT_TRUE(owner->Send(proto::CSStartFight{}));
  for (DevClient* c : {owner.get(), guest.get()}) {
    const auto roster = c->Expect<proto::SCFightUserIdList>();
    ASSERT_TRUE(roster);
    // A room fight is not filled up: matchSize is 3, yet the roster holds the two members and no
    // pilot ids.
    EXPECT_EQ(roster->userIds, (std::vector<int32_t>{a, b}));
  }
  EXPECT_TRUE(owner->Expect<proto::SCIsFightRoomMaster>());
  const auto start = owner->Expect<proto::SCFightStart>();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->fightMode, 2) << "two teams";
  EXPECT_TRUE(guest->Expect<proto::SCFightStart>()) << "only the first player is room master";

  // Each one's flight reaches the other; a launch reaches the launcher too.
  ASSERT_TRUE(owner->Send(proto::CSPosSync{1, 2, 3, 4, 5, 6}));
  const auto pos = guest->Expect<proto::SCPosSycn>();
  ASSERT_TRUE(pos);
  EXPECT_EQ(pos->userId, a);
  EXPECT_FLOAT_EQ(pos->posZ, 3);
  EXPECT_FLOAT_EQ(pos->eulerZ, 6);
  ASSERT_TRUE(guest->Send(proto::CSShootSync{1}));
  const auto shot = owner->Expect<proto::SCShootSync>();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->userId, b);
  ASSERT_TRUE(owner->Send(proto::CSRocketSync{1, b}));
  const auto rocket = guest->Expect<proto::SCRocketSync>();
  ASSERT_TRUE(rocket);
  // The target is passed on unchanged, even when it is the receiver itself.
  EXPECT_EQ(rocket->targetId, b);
  EXPECT_TRUE(owner->Expect<proto::SCRocketSync>());
  ASSERT_TRUE(guest->Send(proto::CSControlSycn{-1, 1}));
  EXPECT_TRUE(owner->Expect<proto::SCControlSycn>());
  ASSERT_TRUE(guest->Send(proto::CSAddSpeedSync{1}));
  EXPECT_TRUE(owner->Expect<proto::SCAddSpeedSync>());
  // A computer pilot's message naming a pilot of no fight goes nowhere.
  ASSERT_TRUE(owner->Send(proto::CSPosSync_Ai{-7, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(owner->Silent() && guest->Silent());
  // Nor does a position or an angle that is not a number.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first message spoils a position (the first field), the second an angle (the fifth), each
  // with a different kind of non-finite value.
  ASSERT_TRUE(owner->Send(proto::CSPosSync{nan, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(
      owner->Send(proto::CSPosSync{1, 2, 3, 4, -std::numeric_limits<float>::infinity(), 6}));
  EXPECT_TRUE(owner->Silent() && guest->Silent());

  // The owner's death and respawn reach both.
  ASSERT_TRUE(guest->Send(proto::CSDeathSync{a, b}));
  for (DevClient* c : {owner.get(), guest.get()}) {
    const auto death = Until<proto::SCDeathSync>(*c);
    ASSERT_TRUE(death);
    EXPECT_EQ(death->userId, a);
  }
  ASSERT_TRUE(owner->Send(proto::CSRebirthSync{a}));
  for (DevClient* c : {owner.get(), guest.get()}) {
    const auto back = Until<proto::SCRebirthSync>(*c);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userId, a);
  }
  ASSERT_TRUE(owner->Send(proto::CSPropDestroy{a, 3, 2}));
  const auto prop = Until<proto::SCPropDestroySync>(*guest);
  ASSERT_TRUE(prop);
  EXPECT_EQ(prop->propId, 3);

  // The guest goes away: the owner hears it.
  guest.reset();
  const auto gone = Until<proto::SCDestroyPlayer>(*owner);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->userId, b);
}

// Who hears each battle message, as the client expects it: its reports go to
// the fight's other players; a launch ("SCRocketSync") to every player, the
// launcher too, since each client launches when the relay arrives; deaths,
// respawns and prop pick-ups to everyone; a hit's score to the attacker. The
// room master sends the computer pilots' messages.
TEST_F(FightHostTest, EachBattleMessageReachesTheReceiversTheClientExpects) {
  int32_t a = 0, b = 0;
  std::unique_ptr<DevClient> master, other;
  // An ASSERT that fails inside the helper ends just the helper. This wrapper stops the test as
  // well, before it uses clients that may be null.
  ASSERT_NO_FATAL_FAILURE(TwoInAMatch(master, a, other, b));
  constexpr int32_t kPilot = -1;

  // What a client heard within a moment: each message's name and first int.
  const auto heard = [](DevClient& c) {
    std::vector<std::pair<std::string, int32_t>> got;
    while (std::unique_ptr<NetMsg> m = c.Next(std::chrono::milliseconds(150))) {
      m->Rewind();
      const std::string name = m->ReadString();
      got.emplace_back(name, m->ReadInt());
    }
    return got;
  };
  // One message, who sends it and who should hear it. `actor` is the first int of the relayed
  // message, usually the id of the pilot it concerns.
  struct Case {
    const char* what;
    bool fromMaster;
    std::function<bool(DevClient&)> send;
    std::string_view heardAs;
    int32_t actor;
    bool masterHears, otherHears;
  };
  // The order matters, because all cases share one fight: the death must come before the second
  // death, and the respawn after both.
  const std::vector<Case> cases = {
      {"position", false,
       [](DevClient& c) {
         return c.Send(proto::CSPosSync{1, 2, 3, 0, 0, 0});
       },
       proto::SCPosSycn::kName, b, true, false},
      {"control", false,
       [](DevClient& c) {
         return c.Send(proto::CSControlSycn{1, 0});
       },
       proto::SCControlSycn::kName, b, true, false},
      {"gun", false, [](DevClient& c) { return c.Send(proto::CSShootSync{1}); },
       proto::SCShootSync::kName, b, true, false},
      {"boost", false, [](DevClient& c) { return c.Send(proto::CSAddSpeedSync{1}); },
       proto::SCAddSpeedSync::kName, b, true, false},
      {"rocket", false,
       [a](DevClient& c) {
         return c.Send(proto::CSRocketSync{1, a});
       },
       proto::SCRocketSync::kName, b, true, true},
      {"flare", false,
       [](DevClient& c) {
         return c.Send(proto::CSRocketSync{3, 0});
       },
       proto::SCRocketSync::kName, b, true, true},
      {"pilot position", true,
       [](DevClient& c) {
         return c.Send(proto::CSPosSync_Ai{kPilot, 1, 2, 3, 0, 0, 0});
       },
       proto::SCPosSycn::kName, kPilot, false, true},
      {"pilot control", true,
       [](DevClient& c) {
         return c.Send(proto::CSControlSycn_Ai{kPilot, -1, 1});
       },
       proto::SCControlSycn::kName, kPilot, false, true},
      {"pilot gun", true,
       [](DevClient& c) {
         return c.Send(proto::CSShootSync_Ai{kPilot, 1});
       },
       proto::SCShootSync::kName, kPilot, false, true},
      {"pilot boost", true,
       [](DevClient& c) {
         return c.Send(proto::CSAddSpeedSync_Ai{kPilot, 1});
       },
       proto::SCAddSpeedSync::kName, kPilot, false, true},
      {"pilot rocket", true,
       [b](DevClient& c) {
         return c.Send(proto::CSRocketSync_Ai{kPilot, 2, b});
       },
       proto::SCRocketSync::kName, kPilot, true, true},
      {"pilot flare", true,
       [](DevClient& c) {
         return c.Send(proto::CSRocketSync_Ai{kPilot, 3, 0});
       },
       proto::SCRocketSync::kName, kPilot, true, true},
      {"prop taken", false,
       [b](DevClient& c) {
         return c.Send(proto::CSPropDestroy{b, 5, 1});
       },
       proto::SCPropDestroySync::kName, b, true, true},
      {"hit score", false,
       [a, b](DevClient& c) {
         // SCScoreSync begins with the score, not an id, so the expected int is 10, the attacker's
         // first points. The attacker `a` is the master and hears it, while `b`, who reported
         // being hit, does not. Ten points of damage leave `b` alive for the death case.
         return c.Send(proto::CSHit{b, a, 10});
       },
       proto::SCScoreSync::kName, 10, true, false},
      {"death", false,
       [a, b](DevClient& c) {
         return c.Send(proto::CSDeathSync{b, a});
       },
       proto::SCDeathSync::kName, b, true, true},
      {"a second death", false,
       [a, b](DevClient& c) {
         return c.Send(proto::CSDeathSync{b, a});
       },
       proto::SCDeathSync::kName, b, false, false},  // already down: nothing new
      {"respawn", false, [b](DevClient& c) { return c.Send(proto::CSRebirthSync{b}); },
       proto::SCRebirthSync::kName, b, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.send(c.fromMaster ? *master : *other));
    // Both connections are drained even where silence is expected, so a stray relay is counted in
    // the case that caused it.
    const auto byMaster = heard(*master), byOther = heard(*other);
    const auto has = [&c](const auto& got) {
      // Counting, rather than searching, makes a relay delivered twice fail too. Other messages
      // that arrive alongside are ignored.
      return std::count(got.begin(), got.end(), std::pair{std::string(c.heardAs), c.actor});
    };
    EXPECT_EQ(has(byMaster), c.masterHears ? 1 : 0) << "the room master";
    EXPECT_EQ(has(byOther), c.otherHears ? 1 : 0) << "the other player";
  }
}

TEST_F(FightHostTest, APositionThatIsNotFiniteGoesNowhereAndIsLoggedOnce) {
  int32_t a = 0, b = 0;
  std::unique_ptr<DevClient> master, other;
  ASSERT_NO_FATAL_FAILURE(TwoInAMatch(master, a, other, b));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Five rounds of two messages give ten rejects, from two senders and with two kinds of
  // non-finite value: a position for the player, an angle for the pilot.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(other->Send(proto::CSPosSync{nan, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(master->Send(proto::CSPosSync_Ai{-1, 0, 0, 0, 0, inf, 0}));
  }
  // Sent on the same connection after the five bad ones. TCP keeps their order, so once this one
  // arrives the earlier ones have been dealt with, and any that had been relayed would have been
  // met first.
  ASSERT_TRUE(other->Send(proto::CSPosSync{1, 2, 3, 4, 5, 6}));
  const auto sound = master->Expect<proto::SCPosSycn>();
  ASSERT_TRUE(sound) << "only the sound position comes through";
  EXPECT_FLOAT_EQ(sound->posX, 1);
  // This client would hear the pilot's positions, so its silence covers the master's five
  // messages.
  EXPECT_TRUE(other->Silent());
  // `warned` is filled by the running server, so it is read under the lock.
  std::lock_guard lock(mutex);
  // Ten rejected messages must leave two lines, one per message type, so a client that keeps
  // sending bad values cannot flood the log.
  EXPECT_EQ(
      std::count_if(warned.begin(), warned.end(),
                    [](const std::string& l) { return l.find("not finite") != std::string::npos; }),
      2)
      << "one line for each of the two messages";
}

}  // namespace
}  // namespace aero::devserver::test
