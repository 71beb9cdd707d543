// The logic port's answers for the lobby's line page and real-name page. Every
// line is this server itself (the client's move reconnects here and logs in
// silently again); one line under maintenance has no address, as a real list
// may show. Real-name data are checked and answered, never logged.
#include <string>
#include <string_view>

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/password_hash.h"

namespace aero::devserver {
namespace {

constexpr int32_t kOwnLine = 1;
constexpr std::string_view kNotLoggedIn = "请先登录";
constexpr std::string_view kIncomplete = "实名信息不完整";
constexpr std::string_view kBadText = "实名信息含有非法字符或过长";
constexpr std::string_view kWrongCode = "验证码错误";
constexpr std::string_view kNoMobile = "请输入手机号";
constexpr int32_t kRealNameOk = 0;
constexpr int32_t kRealNameRefused = 1;

void Tip(DevSession& session, std::string_view text) {
  session.Send(proto::SCErrorTip{std::string(text), 0});
}

void CSGetLineInfo(DevServer& server, DevSession& session, NetMsg&) {
  const std::string host = server.LogicHostForClients(session);
  const int32_t port = server.LogicPort();
  proto::SCGetLineInfoBack back;
  back.lines = {{kOwnLine, 1, host, port}, {2, 2, host, port}, {3, 3, host, port}, {4, 0, "", 0}};
  session.Send(back);
}

void CSChangeLine(DevServer& server, DevSession& session, NetMsg&) {
  server.Warn(DevServer::Describe(session) + ": line change");
  session.Send(proto::SCChangeLineBack{});
}

void CSSimulationLogin(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSSimulationLogin>(message);
  const Account* account = server.Accounts().Find(m.account);
  if (!account || !VerifyPassword(m.password, account->passwordHash)) {
    // The reply carries no result: a refusal is only the tip.
    server.Warn(DevServer::Describe(session) + ": silent login as \"" + Printable(m.account) +
                "\" refused");
    Tip(session, "账号或密码错误");
    return;
  }
  session.userId = account->userId;
  session.account = account->account;
  server.Warn(DevServer::Describe(session) + ": silent login as user " +
              std::to_string(account->userId));
  proto::SCSimulationLoginBack back;
  back.profile.playerName = account->playerName;
  back.profile.userId = account->userId;
  back.profile.unionName = "无";
  back.profile.gold = account->gold;
  back.profile.flyMinutes = account->flyMinutes;
  back.profile.rankName = account->rankName;
  back.profile.skinNum = account->skinNum;
  back.profile.lineNum = kOwnLine;
  session.Send(back);
}

void CSIntegrityAccVeriCode(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSIntegrityAccVeriCode>(message);
  if (m.mobile.empty()) {
    Tip(session, kNoMobile);
    return;
  }
  // In place of an SMS, as for registration: the one code this server takes.
  server.Say("devserver sms mobile=" + Printable(m.mobile) + " code=" + server.Options().code);
}

void CSIntegrityAccInfo(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSIntegrityAccInfo>(message);
  const auto refuse = [&session](std::string_view text) {
    Tip(session, text);
    session.Send(proto::SCIntegrityAccInfoBack{kRealNameRefused, ""});
  };
  if (session.userId == 0 || m.userId != session.userId) {
    refuse(kNotLoggedIn);
    return;
  }
  if (m.roleName.empty() || m.mobile.empty() || m.verifyCode.empty() || m.realName.empty() ||
      m.idNumber.empty()) {
    refuse(kIncomplete);
    return;
  }
  if (!IsStorableText(m.roleName)) {
    refuse(kBadText);
    return;
  }
  if (m.verifyCode != server.Options().code) {
    refuse(kWrongCode);
    return;
  }
  // The identity data go no further than this check; the new name holds for
  // this connection's lobby.
  server.Warn(DevServer::Describe(session) + ": real-name data accepted for user " +
              std::to_string(session.userId));
  session.Send(proto::SCIntegrityAccInfoBack{kRealNameOk, m.roleName});
}

}  // namespace

void AddLineHandlers(HandlerTable& table) {
  table.emplace(proto::CSGetLineInfo::kName, &CSGetLineInfo);
  table.emplace(proto::CSChangeLine::kName, &CSChangeLine);
  table.emplace(proto::CSSimulationLogin::kName, &CSSimulationLogin);
  table.emplace(proto::CSIntegrityAccVeriCode::kName, &CSIntegrityAccVeriCode);
  table.emplace(proto::CSIntegrityAccInfo::kName, &CSIntegrityAccInfo);
}

}  // namespace aero::devserver
