// What an account gains on the stand-in and keeps in its file: the paint and
// the real name go into the fight's records, the fight's gold into the total
// with a mail about it, a finished research into a mail and a new level, and
// the line a player logs in on; all of it is there again after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "tests/tools/devserver/dev_client.h"
#include "tools/devserver/password_hash.h"

namespace aero::devserver::test {
namespace {

// Drives a running server over TCP, checks the account state it reports, then starts a new server
// on the same accounts file and checks that state again. The constructor cuts a fight to one
// second and removes the waits before it, and StartServer() passes these options on, so they have
// to be set first. Guest() registers and logs in, leaving the credentials and the profile in the
// fixture. SilentLogin() reuses those credentials, so it works only after Guest(). The last test
// needs neither, as it writes the accounts file itself.
class AccountProgressTest : public DevServerTest {
 protected:
  AccountProgressTest() {
    options.fightSeconds = 1;
    // Two seats, though the tests connect a single client: with no wait for further players, the
    // match starts without a second one.
    options.matchSize = 2;
    options.matchWait = 0;
    options.startDelay = 0;
  }
  // A new guest logged in on `port`; its account and password kept.
  std::unique_ptr<DevClient> Guest(int port) {
    auto client = std::make_unique<DevClient>(port);
    EXPECT_TRUE(client->Send(Register(2)));
    const auto reg = client->Expect<proto::SCRegisterBack>();
    // The client is returned even on failure, so a caller can use the pointer without a null
    // check. Expect() has already recorded the failure, and account and password stay as they
    // were.
    if (!reg) return client;
    account = reg->account;
    password = reg->password;
    EXPECT_TRUE(client->Send(proto::CSLogin{account, password}));
    const auto login = client->Expect<proto::SCLoginBack>();
    // The state at login, before any fight; the fight test adds its gains to these numbers.
    if (login) profile = login->profile;
    return client;
  }
  // Logs the stored account in over a connection of its own, which closes on return. Gives nothing
  // when the reply is missing or of another type, so callers assert on the result before using it.
  std::optional<proto::ProfileFields> SilentLogin(int port) {
    DevClient client(port);
    EXPECT_TRUE(client.Send(proto::CSSimulationLogin{account, password}));
    const auto back = client.Expect<proto::SCSimulationLoginBack>();
    if (!back) return std::nullopt;
    return back->profile;
  }

  // These live in the fixture and not in the server, so they stay valid over StopServer() and
  // StartServer().
  std::string account, password;
  proto::ProfileFields profile;
};

TEST_F(AccountProgressTest, PaintNameAndFightRewardsAreKeptAndUsed) {
  StartServer();
  auto me = Guest(server->LogicPort());
  ASSERT_TRUE(me->Send(proto::CSUnLockSkin{3}));
  // The answer has to be read even though its content is not checked: Expect() takes the very next
  // message, and this one would otherwise be met in place of SCSaveSkinNumBack.
  ASSERT_TRUE(me->Expect<proto::SCGetSkinInfoBack>());
  ASSERT_TRUE(me->Send(proto::CSSaveSkinNum{3}));
  const auto saved = me->Expect<proto::SCSaveSkinNumBack>();
  ASSERT_TRUE(saved && saved->result == 0);
  ASSERT_TRUE(me->Send(
      proto::CSIntegrityAccInfo{profile.userId, "Falcon", "13900000000", "1234", "Li Si", "110"}));
  const auto named = me->Expect<proto::SCIntegrityAccInfoBack>();
  ASSERT_TRUE(named && named->result == 0);

  ASSERT_TRUE(me->Send(proto::CSStartMatch{1}));
  // Until() skips messages of other types from here on, where Expect() would fail on the first of
  // them.
  const auto start = Until<proto::SCFightStart>(*me);
  ASSERT_TRUE(start);
  ASSERT_FALSE(start->fighters.empty());
  EXPECT_EQ(start->fighters[0].skinNum, 3) << "the saved paint flies";
  EXPECT_EQ(start->fighters[0].playerName, "Falcon");
  // Until() drops what it skips, so these three calls also fix an order: account change, mail,
  // fight end. A fight end sent before the mail would be thrown away, and the last wait would
  // fail.
  const auto change = Until<proto::SCPlayerDateChange>(*me);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->changeKind, 2);
  EXPECT_TRUE(Until<proto::SCNewMail>(*me)) << "the fight's mail is announced";
  const auto end = Until<proto::SCFightEnd>(*me);
  ASSERT_TRUE(end);
  // The change message carries the new total and the end message the fight's share: from 100000, a
  // fight worth 500 has to give 100500.
  EXPECT_EQ(change->gold, profile.gold + end->gold);
  // The one-second fight counts as a whole minute flown.
  EXPECT_EQ(change->flyMinutes, profile.flyMinutes + 1);
  EXPECT_EQ(end->curExp, 0);
  EXPECT_EQ(end->nowLevel, "列兵");
  EXPECT_EQ(end->upLevel, "下士");
  ASSERT_TRUE(me->Send(proto::CSGetMailInfo{}));
  const auto mails = Until<proto::SCGetMailInfoBack>(*me);
  ASSERT_TRUE(mails);
  EXPECT_TRUE(std::any_of(mails->mails.begin(), mails->mails.end(),
                          [](const proto::MailRow& m) { return m.mailTitle == "战斗结算"; }));

  StopServer();
  StartServer();
  // The new server has only the file to go by, so what this login returns was written there before
  // the stop.
  const auto again = SilentLogin(server->LogicPort());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->skinNum, 3);
  EXPECT_EQ(again->playerName, "Falcon");
  EXPECT_EQ(again->gold, change->gold);
  EXPECT_EQ(again->flyMinutes, change->flyMinutes);
}

TEST_F(AccountProgressTest, EachLineIsAPortOfItsOwnAndTheAccountKeepsItsLine) {
  StartServer();
  auto me = Guest(server->LogicPort());
  EXPECT_EQ(profile.lineNum, 1);
  ASSERT_TRUE(me->Send(proto::CSGetLineInfo{}));
  const auto lines = me->Expect<proto::SCGetLineInfoBack>();
  ASSERT_TRUE(lines);
  // Row n - 1 describes line n. Three rows name ports that are served; the fourth is listed with
  // port 0.
  ASSERT_EQ(lines->lines.size(), 4u);
  for (int32_t line = 1; line <= 3; ++line) {
    const auto& row = lines->lines[static_cast<size_t>(line - 1)];
    EXPECT_EQ(row.lineNo, line);
    EXPECT_EQ(row.ip, "127.0.0.1");
    EXPECT_EQ(row.port, server->LinePort(line));
  }
  EXPECT_NE(server->LinePort(2), server->LogicPort());
  EXPECT_EQ(lines->lines[3].port, 0) << "a line under maintenance";

  const auto onTwo = SilentLogin(server->LinePort(2));
  ASSERT_TRUE(onTwo);
  EXPECT_EQ(onTwo->lineNum, 2);
  StopServer();
  StartServer();
  std::ifstream in(options.accountsFile);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The line number stands right before the paints, so the pattern covers both columns and a 2
  // elsewhere in the row cannot match.
  EXPECT_NE(text.find("\t2\t1000000\t"), std::string::npos) << "line 2 is in the file:\n" << text;
  const auto onThree = SilentLogin(server->LinePort(3));
  ASSERT_TRUE(onThree);
  EXPECT_EQ(onThree->lineNum, 3);
}

TEST_F(AccountProgressTest, AFinishedResearchLeavesAMailAndOutlivesARestart) {
  StartServer();
  auto me = Guest(server->LogicPort());
  ASSERT_TRUE(me->Send(proto::CSStudyScience{1}));
  const auto studying = me->Expect<proto::SCGetScienceBack>();
  ASSERT_TRUE(studying);
  // Research number n is found at index n - 1, so this is the one started with CSStudyScience{1}.
  EXPECT_EQ(studying->sciences[0].scienceState, 1);
  EXPECT_EQ(studying->sciences[0].secondsLeft, 60);
  ASSERT_TRUE(me->Send(proto::CSStudyScience{2}));  // left running over the restart
  ASSERT_TRUE(me->Expect<proto::SCGetScienceBack>());
  ASSERT_TRUE(me->Send(proto::CSScienceAddSpeed{1}));
  // The mail comes before the refreshed list; as Expect() takes messages strictly in turn, the
  // reverse order would fail here.
  EXPECT_TRUE(me->Expect<proto::SCNewMail>()) << "the speed-up finishes it";
  const auto done = me->Expect<proto::SCGetScienceBack>();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->sciences[0].scienceLevel, 2);
  EXPECT_EQ(done->sciences[0].scienceState, 0);
  ASSERT_TRUE(me->Send(proto::CSGetMailInfo{}));
  const auto mails = me->Expect<proto::SCGetMailInfoBack>();
  ASSERT_TRUE(mails);
  // The mail just made is the last row of the list.
  EXPECT_EQ(mails->mails.back().mailTitle, "研究完成");

  me.reset();
  StopServer();
  StartServer();
  DevClient back(server->LogicPort());
  ASSERT_TRUE(back.Send(proto::CSLogin{account, password}));
  ASSERT_TRUE(back.Expect<proto::SCLoginBack>());
  ASSERT_TRUE(back.Send(proto::CSGetScience{}));
  const auto kept = back.Expect<proto::SCGetScienceBack>();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->sciences[0].scienceLevel, 2);
  EXPECT_EQ(kept->sciences[1].scienceState, 1) << "still running";
  // A lower bound and not an exact number, because the countdown goes on during the restart.
  EXPECT_GT(kept->sciences[1].secondsLeft, 50);
}

TEST_F(AccountProgressTest, AResearchThatRunsOutFinishesOnItsOwnWithAMail) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The accounts file lies in a subfolder that the fixture only names, and an ofstream does not
  // create missing folders.
  std::filesystem::create_directories(options.accountsFile.parent_path());
  {
    // The enclosing block closes the stream, which puts the row on disk before the server loads
    // it.
    std::ofstream out(options.accountsFile);
    // The last field holds the research number, its level and its end in Unix seconds: at
    // 1700000000 it reads 3:1:1700000001, so the time runs out one second after the file is
    // written.
    out << "ace\t10001\tAce\t0\t0\t列兵\t0\t\t" << HashPassword("pw", 1000)
        << "\t0\t1\t1000000\t3:1:" << now + 1 << "\n";
  }
  StartServer();
  DevClient me(server->LogicPort());
  ASSERT_TRUE(me.Send(proto::CSLogin{"ace", "pw"}));
  ASSERT_TRUE(me.Expect<proto::SCLoginBack>());
  // No request: the server's own round notices the time is up.
  EXPECT_TRUE(me.Expect<proto::SCNewMail>(std::chrono::milliseconds(4000)));
  ASSERT_TRUE(me.Send(proto::CSGetScience{}));
  const auto list = me.Expect<proto::SCGetScienceBack>();
  ASSERT_TRUE(list);
  // Research 3 is at index 2; it was at level 1 in the file and has gone up by one.
  EXPECT_EQ(list->sciences[2].scienceLevel, 2);
  EXPECT_EQ(list->sciences[2].scienceState, 0);
}

}  // namespace
}  // namespace aero::devserver::test
