// The stand-in server over real TCP on 127.0.0.1: the load-balance answer, the
// version check, login and both registrations, and what it does with clients
// that misbehave.
#include <gtest/gtest.h>

#include "tests/tools/devserver/dev_client.h"

namespace aero::devserver::test {
namespace {

// Starts a server for each test, sends it catalogue messages or raw bytes and checks the replies,
// the closed connections and the logged lines. Expect() takes the very next message, so replies
// must be read in order and in full; a refusal is a tip followed by a result. Log lines come in
// through callbacks and are guarded by the fixture's mutex, hence WaitForLine(), Said() or an
// explicit lock. Options count from the next StartServer(), which also stops the server before it,
// so clients must then connect anew.
TEST_F(DevServerTest, BalancePortNamesItsOwnLogicPortAndIgnoresTheRest) {
  StartServer();
  auto balance = Balance();
  ASSERT_TRUE(balance->Connected());
  ASSERT_TRUE(balance->Send(proto::HeatBeat{}));
  ASSERT_TRUE(balance->Send(proto::CSVersionCheck{"1.0.0"}));  // not a balance message
  ASSERT_TRUE(balance->Send(proto::CSServerInfo{}));
  // Both messages sent before the request go unanswered; a reply to either would arrive first and
  // fail this Expect().
  const auto info = balance->Expect<proto::SCServerInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->host, "127.0.0.1");
  EXPECT_EQ(info->port, server->LogicPort());
  EXPECT_NE(server->LogicPort(), server->BalancePort());
  EXPECT_TRUE(balance->Silent()) << "neither the heartbeat nor the stray message is answered";
  EXPECT_TRUE(WaitForLine(warned, "unknown message \"CSVersionCheck\" ignored"));

  // The named logic port is the one that answers the version check.
  DevClient logic(info->port);
  ASSERT_TRUE(logic.Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(logic.Expect<proto::SCVersionCheckBack>());
}

TEST_F(DevServerTest, IPv6HostIsNamedInTheClientsIPv6Form) {
  options.host = "::1";
  // Built by hand because StartServer() treats a failed Open() as a test failure, while a machine
  // without IPv6 should skip the test. The name is known after Open(), so Run() is not needed.
  server = std::make_unique<DevServer>(options, DevOutput{});
  std::string error;
  if (!server->Open(error)) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  EXPECT_EQ(server->LogicHostForClients(), "::1&&ipv6");
}

TEST_F(DevServerTest, VersionCheckCarriesTheNoticeAndAsksForAnUpdateOnlyWithAnAddress) {
  options.notice = "今晚22点维护";
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(proto::CSVersionCheck{"0.0.1"}));
  // Expect() also fails on bytes left over after the layout, which is how an address sent along
  // with outdated 0 would show.
  const auto back = logic->Expect<proto::SCVersionCheckBack>();  // no update address follows
  ASSERT_TRUE(back);
  EXPECT_EQ(back->noticeText, "今晚22点维护");
  EXPECT_EQ(back->outdated, 0);

  // With an update address every client is told to update from it.
  options.updateUrl = "https://127.0.0.1:4443/aerolark-update.apk";
  StartServer();
  auto again = Logic();
  ASSERT_TRUE(again->Send(proto::CSVersionCheck{"0.0.1"}));
  const auto update = again->Expect<proto::SCVersionCheckBack>();
  ASSERT_TRUE(update);
  // The client sends the same version in both halves, so the configured address alone makes the
  // difference.
  EXPECT_EQ(update->outdated, 1);
  EXPECT_EQ(update->updateUrl, "https://127.0.0.1:4443/aerolark-update.apk");
}

TEST_F(DevServerTest, GuestRegistrationMakesAnAccountThatLogsIn) {
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(Register(2, 7)));
  const auto reg = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->result, 1);
  // The first id in an empty store is 10001, and both the account and the player name are built
  // from it.
  EXPECT_EQ(reg->account, "guest10001");
  EXPECT_EQ(reg->password.size(), 10u);

  ASSERT_TRUE(logic->Send(proto::CSLogin{reg->account, reg->password}));
  const auto login = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->result, 0);
  EXPECT_EQ(login->account, reg->account);
  EXPECT_EQ(login->password, reg->password);
  const proto::ProfileFields& p = login->profile;
  EXPECT_EQ(p.playerName, "游客10001");
  EXPECT_EQ(p.userId, 10001);
  EXPECT_EQ(p.unionName, "无");
  EXPECT_EQ(p.gold, 100000);
  EXPECT_EQ(p.rankName, "列兵");
  EXPECT_EQ(p.skinNum, 0);
  EXPECT_EQ(p.lineNum, 1);

  // A second guest gets its own account and password, from another connection.
  auto other = Logic();
  ASSERT_TRUE(other->Send(Register(2, 7)));
  const auto second = other->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->result, 1);
  EXPECT_EQ(second->account, "guest10002");
  // Both guests come with the same mode and channel, so the passwords have to differ without any
  // help from the request.
  EXPECT_NE(second->password, reg->password);
  // Said() returns a copy taken under the lock, so the loop can run while the server goes on
  // logging.
  for (const std::string& line : Said()) EXPECT_EQ(line.find(reg->password), std::string::npos);
}

TEST_F(DevServerTest, RefusedLoginsSendTheTipThenTheBareFailureCode) {
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(Register(2)));
  const auto reg = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(reg && reg->result == 1);

  // A wrong password and an unknown account get the same tip, so the answer does not tell whether
  // an account exists.
  const proto::CSLogin cases[] = {
      {reg->account, reg->password + "x"},  // wrong password
      {reg->account, ""},                   // no password
      {"nobody", reg->password},            // unknown account
      {"", ""},
  };
  for (const proto::CSLogin& c : cases) {
    SCOPED_TRACE(c.account + " / " + c.password);
    ASSERT_TRUE(logic->Send(c));
    const auto tip = logic->Expect<proto::SCErrorTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->errorText, "账号或密码错误");
    EXPECT_EQ(tip->tipMode, 0);
    // A failed result carries no profile; had one followed, Expect() would report bytes beyond the
    // layout.
    const auto back = logic->Expect<proto::SCLoginBack>();  // the result and nothing after it
    ASSERT_TRUE(back);
    EXPECT_NE(back->result, 0);
  }
  // The right password still works after the refusals.
  ASSERT_TRUE(logic->Send(proto::CSLogin{reg->account, reg->password}));
  // The four refusals neither lock the account nor end the connection.
  const auto ok = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->result, 0);
}

// Builds a phone registration (mode 1, channel 3) where just account, password and code vary. The
// values follow the member order of CSRegister: mode, channel, account, password, player name,
// mobile, code, real name, ID number.
proto::CSRegister Phone(std::string account, std::string password, std::string code) {
  return {1,
          3,
          std::move(account),
          std::move(password),
          "飞行员",
          "13800000000",
          std::move(code),
          "张三",
          "110101199001011234"};
}

TEST_F(DevServerTest, PhoneRegistrationNeedsTheCodeThatThePrintedSmsNames) {
  // Differs from the default code 1234, so the refusal of 1234 below shows that the configured one
  // is used.
  options.code = "4321";
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(proto::CSGetVerificationNum{"13800000000"}));
  EXPECT_TRUE(WaitForLine(said, "devserver sms mobile=13800000000 code=4321"));
  // A mobile that tries to break the line comes out escaped, on one line.
  ASSERT_TRUE(logic->Send(proto::CSGetVerificationNum{"1\ndevserver balance=1 logic=2"}));
  // The newline is logged as the four characters \x0a. Written raw, it would let a client forge a
  // line that looks like the server's own.
  EXPECT_TRUE(WaitForLine(said, "mobile=1\\x0adevserver balance=1 logic=2 code=4321"));
  ASSERT_TRUE(logic->Send(proto::CSGetVerificationNum{""}));
  // The two requests with a mobile are answered in the log alone; a reply to either would turn up
  // here in place of the tip.
  const auto noMobile = logic->Expect<proto::SCErrorTip>();
  ASSERT_TRUE(noMobile);
  EXPECT_EQ(noMobile->errorText, "请输入手机号");

  struct Refusal {
    proto::CSRegister request;
    std::string tip;
  };
  // An empty code gives the "incomplete" tip and not the "wrong code" one, so completeness is
  // checked before the code is compared.
  const Refusal refusals[] = {
      {Phone("pilot", "pw", "1234"), "验证码错误"},
      {Phone("pilot", "pw", ""), "注册信息不完整"},
      {Phone("pilot", "", "4321"), "注册信息不完整"},
      {Phone("", "pw", "4321"), "注册信息不完整"},
      {Phone("pi\tlot", "pw", "4321"), "注册信息含有非法字符或过长"},
      {Phone(std::string(65, 'a'), "pw", "4321"), "注册信息含有非法字符或过长"},
      {Register(3), "注册方式无效"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.tip + " for \"" + r.request.account + "\"");
    ASSERT_TRUE(logic->Send(r.request));
    const auto tip = logic->Expect<proto::SCErrorTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->errorText, r.tip);
    // The tip carries the reason and this message the bare result; both must be read before the
    // next case, or its first Expect() would meet a leftover.
    const auto back = logic->Expect<proto::SCRegisterBack>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->result, 0);
  }

  // Five of the refused requests concerned this account name or a near copy of it, and none of
  // them may have reserved it.
  ASSERT_TRUE(logic->Send(Phone("pilot", "secret-77", "4321")));
  const auto reg = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->result, 1);
  EXPECT_EQ(reg->account, "pilot");
  EXPECT_EQ(reg->password, "secret-77");

  ASSERT_TRUE(logic->Send(Phone("pilot", "other", "4321")));
  const auto taken = logic->Expect<proto::SCErrorTip>();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->errorText, "该账号已被注册");
  const auto takenBack = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(takenBack);
  EXPECT_EQ(takenBack->result, 0);

  ASSERT_TRUE(logic->Send(proto::CSLogin{"pilot", "secret-77"}));
  const auto login = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->result, 0);
  EXPECT_EQ(login->profile.playerName, "飞行员");
  // Still the first id: the refusals above and the attempt on a taken name use none up.
  EXPECT_EQ(login->profile.userId, 10001);
  // The second attempt at the same account came with this password, which must not have replaced
  // the first one.
  ASSERT_TRUE(logic->Send(proto::CSLogin{"pilot", "other"}));
  EXPECT_TRUE(logic->Expect<proto::SCErrorTip>());
  const auto refused = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->result, 0);
}

TEST_F(DevServerTest, ABadFrameClosesOnlyThatClient) {
  StartServer();
  // Stays connected through all the cases and makes a request after each, which shows that the
  // damage is limited to the bad client.
  auto steady = Logic();
  ASSERT_TRUE(steady->Send(proto::CSVersionCheck{"1.0.0"}));
  ASSERT_TRUE(steady->Expect<proto::SCVersionCheckBack>());

  // A payload of 2 bytes: no message is that short.
  const std::vector<uint8_t> shortPayload = {2, 0, 0, 0, 'h', 'i'};
  // fb ff ff ff is 0xfffffffb, which reads as -5 in a signed 32-bit integer.
  const std::vector<uint8_t> negative = {0xfb, 0xff, 0xff, 0xff, 0};
  const std::vector<uint8_t> zero = {0, 0, 0, 0, 0};
  // 0x00a00001 is 10 * 1048576 + 1, one byte above 10 MiB.
  const std::vector<uint8_t> tooLong = {0x01, 0x00, 0xa0, 0x00, 0};  // 10485761
  // The first four characters, "GET ", are taken as a length: 0x20544547 is 542393671, far beyond
  // the limit.
  const std::string text = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::vector<uint8_t> garbage(text.begin(), text.end());
  struct Case {
    const char* what;
    // A reference to one of the vectors above, so those have to outlive the table.
    const std::vector<uint8_t>& bytes;
    bool balance;
  };
  const Case cases[] = {
      {"short payload", shortPayload, false},
      {"negative length", negative, false},
      {"zero length", zero, false},
      {"length above the limit", tooLong, false},
      {"text", garbage, false},
      {"text on the balance port", garbage, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bad = c.balance ? Balance() : Logic();
    ASSERT_TRUE(bad->Connected());
    // A good message in front is answered; the bad frame behind it ends the
    // connection.
    ASSERT_TRUE(bad->Send(proto::CSVersionCheck{"1.0.0"}));
    // On the balance port the version check is an unknown message and stays unanswered, so there
    // is nothing to read.
    if (!c.balance) {
      EXPECT_TRUE(bad->Expect<proto::SCVersionCheckBack>());
    }
    ASSERT_TRUE(bad->SendRaw(c.bytes));
    EXPECT_TRUE(bad->WaitClosed());
    ASSERT_TRUE(steady->Send(proto::CSVersionCheck{"1.0.0"}));
    EXPECT_TRUE(steady->Expect<proto::SCVersionCheckBack>()) << "the other client is still served";
  }
  EXPECT_TRUE(WaitForLine(warned, "bad frame, disconnected"));

  // A client that leaves in the middle of a frame costs nothing either.
  {
    auto leaving = Logic();
    // Announces 100 bytes of payload and sends six; the end of the block then closes the socket
    // with the frame unfinished.
    const std::vector<uint8_t> half = {100, 0, 0, 0, 14, 0, 0, 0, 'C', 'S'};
    ASSERT_TRUE(leaving->SendRaw(half));
  }
  ASSERT_TRUE(steady->Send(proto::CSLogin{"nobody", "x"}));
  EXPECT_TRUE(steady->Expect<proto::SCErrorTip>());
  EXPECT_TRUE(steady->Expect<proto::SCLoginBack>());
}

TEST_F(DevServerTest, UnknownMessagesAreLoggedEscapedAndIgnored) {
  StartServer();
  auto logic = Logic();
  // Built by hand, as no layout of the catalogue has such a name.
  NetMsg odd;
  odd.WriteString("CSNoSuch\nThing");
  odd.WriteInt(5);
  ASSERT_TRUE(logic->SendRaw(EncodeFrame(odd)));
  ASSERT_TRUE(logic->Send(proto::HeatBeat{}));
  ASSERT_TRUE(logic->Send(proto::CSServerInfo{}));  // a balance message on the logic port
  EXPECT_TRUE(WaitForLine(warned, "unknown message \"CSNoSuch\\x0aThing\" ignored"));
  EXPECT_TRUE(WaitForLine(warned, "unknown message \"CSServerInfo\" ignored"));
  // Covers all three messages at once: the odd name, the heartbeat and the balance request get no
  // reply, and the connection stays open.
  EXPECT_TRUE(logic->Silent());
  ASSERT_TRUE(logic->Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(logic->Expect<proto::SCVersionCheckBack>());
}

TEST_F(DevServerTest, MessagesCutShortReadAsZerosAndAreStillAnswered) {
  StartServer();
  auto logic = Logic();
  // Makes a well-formed frame whose payload is a message name without any fields. The framing is
  // valid, so the server has to cope while reading the fields and does not disconnect as it does
  // for a bad frame.
  auto nameOnly = [](std::string_view name) {
    NetMsg m;
    m.WriteString(name);
    return EncodeFrame(m);
  };
  ASSERT_TRUE(logic->SendRaw(nameOnly("CSVersionCheck")));
  EXPECT_TRUE(logic->Expect<proto::SCVersionCheckBack>());
  // Account and password read as empty texts, which leads to the usual refusal of a tip and a
  // non-zero result.
  ASSERT_TRUE(logic->SendRaw(nameOnly("CSLogin")));
  EXPECT_TRUE(logic->Expect<proto::SCErrorTip>());
  const auto login = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(login);
  EXPECT_NE(login->result, 0);
  ASSERT_TRUE(logic->SendRaw(nameOnly("CSRegister")));  // mode 0
  const auto tip = logic->Expect<proto::SCErrorTip>();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->errorText, "注册方式无效");
  EXPECT_TRUE(logic->Expect<proto::SCRegisterBack>());
  // Phone mode whose strings stop after the account: the rest read as empty.
  NetMsg cut;
  cut.WriteString("CSRegister");
  cut.WriteInt(1);
  cut.WriteInt(0);
  cut.WriteString("half");
  // 1 << 30 is 1073741824 while no bytes follow, so the count must not be trusted as a size to
  // read or reserve. The text comes out empty, and the request is refused as incomplete, not for
  // its mode.
  cut.WriteInt(1 << 30);  // a string count far past the end
  ASSERT_TRUE(logic->SendRaw(EncodeFrame(cut)));
  const auto incomplete = logic->Expect<proto::SCErrorTip>();
  ASSERT_TRUE(incomplete);
  EXPECT_EQ(incomplete->errorText, "注册信息不完整");
  EXPECT_TRUE(logic->Expect<proto::SCRegisterBack>());
}

TEST_F(DevServerTest, AWildcardHostNamesTheAddressTheClientReached) {
  options.host = "0.0.0.0";
  // Goes with the wildcard host; on the command line, too, such a host is refused without it.
  options.listenAny = true;
  StartServer();
  auto balance = Balance();
  ASSERT_TRUE(balance->Send(proto::CSServerInfo{}));
  const auto info = balance->Expect<proto::SCServerInfo>();
  ASSERT_TRUE(info);
  // The wildcard is nothing a client could connect to, so the answer names the address this
  // client's own connection came in on.
  EXPECT_EQ(info->host, "127.0.0.1");
  EXPECT_EQ(info->port, server->LogicPort());
}

TEST_F(DevServerTest, SilentConnectionsAreClosedAfterTheIdleTimeOut) {
  options.idleSeconds = 1;
  StartServer();
  auto silent = Logic();
  auto talking = Logic();
  ASSERT_TRUE(silent->Connected() && talking->Connected());
  // Eight rounds of 250 ms last twice the limit of one second, so the talking client survives only
  // if each heartbeat starts its idle time anew.
  for (int i = 0; i < 8; ++i) {  // 2 s of a heartbeat every quarter second
    ASSERT_TRUE(talking->Send(proto::HeatBeat{}));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(silent->WaitClosed());
  EXPECT_TRUE(WaitForLine(warned, "silent for 1 s, disconnected"));
  ASSERT_TRUE(talking->Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(talking->Expect<proto::SCVersionCheckBack>()) << "a talking client stays";
}

TEST_F(DevServerTest, ConnectionsFromOneAddressAreBounded) {
  options.maxPerAddress = 3;
  StartServer();
  std::vector<std::unique_ptr<DevClient>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Logic());
    // The round trip makes sure the server has taken this connection in and counted it before the
    // next one arrives.
    ASSERT_TRUE(clients.back()->Send(proto::CSVersionCheck{"1.0.0"}));
    ASSERT_TRUE(clients.back()->Expect<proto::SCVersionCheckBack>());
  }
  auto extra = Logic();
  // The system may complete the connect before the server sees it, so the refusal shows as a
  // closed connection and not as a failed connect.
  EXPECT_TRUE(extra->WaitClosed());
  EXPECT_TRUE(WaitForLine(warned, "3 connections from 127.0.0.1 already, refused"));
  // One leaves: there is room again.
  clients.pop_back();
  // The place is free only once the server has noticed the departure; connecting earlier could
  // still be refused. The refusal logged above does not contain this word, so it cannot end the
  // wait too soon.
  ASSERT_TRUE(WaitForLine(warned, "disconnected"));
  auto again = Logic();
  ASSERT_TRUE(again->Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(again->Expect<proto::SCVersionCheckBack>());
}

TEST_F(DevServerTest, LongTextFromAClientIsCutInTheLog) {
  StartServer();
  auto logic = Logic();
  NetMsg odd;
  odd.WriteString(std::string(100000, 'N'));
  ASSERT_TRUE(logic->SendRaw(EncodeFrame(odd)));
  // The expected text keeps the first kMaxPrintable letters and counts the rest: a limit of 200
  // would give "...(99800 more bytes)".
  const std::string cut = std::string(kMaxPrintable, 'N') + "...(" +
                          std::to_string(100000 - kMaxPrintable) + " more bytes)";
  EXPECT_TRUE(WaitForLine(warned, "unknown message \"" + cut + "\" ignored"));
  // Locked by hand because warned is read in place here while the server may still be adding
  // lines.
  std::lock_guard lock(mutex);
  // Bounds the whole line and not just the name, so anything the server puts around the cut text
  // counts as well.
  for (const std::string& line : warned) EXPECT_LT(line.size(), 1000u);
}

}  // namespace
}  // namespace aero::devserver::test
