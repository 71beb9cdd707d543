// The logic ports' answers for the lobby's line page and real-name page. Each
// line is a logic port of this server: the client's move connects there and
// logs in silently again; one more line under maintenance has no address, as a
// real list may show. Real-name data are checked and answered, never logged;
// only the new name (and the mobile number) are kept in the account.
#include <string>
#include <string_view>

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/account_progress.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/password_hash.h"

namespace aero::devserver {
namespace {

constexpr std::string_view kTooMany = "登录失败次数过多,请稍后再试";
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
  proto::SCGetLineInfoBack back;
  for (int32_t line = 1; line <= server.LineCount(); ++line) {
    // The states 1 to 3 in turn, so the page shows each of them.
    back.lines.push_back({line, (line - 1) % 3 + 1, host, server.LinePort(line)});
  }
  back.lines.push_back({server.LineCount() + 1, 0, "", 0});
  session.Send(back);
}

void CSChangeLine(DevServer& server, DevSession& session, NetMsg&) {
  server.Warn(DevServer::Describe(session) + ": line change from line " +
              std::to_string(session.line));
  session.Send(proto::SCChangeLineBack{});
}

void CSSimulationLogin(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSSimulationLogin>(message);
  if (!server.LoginAllowed(session)) {
    server.WarnOnce(
        "login limit " + session.peer,
        DevServer::Describe(session) + ": " + session.peer + " failed too many logins, refused");
    Tip(session, kTooMany);
    return;
  }
  const Account* account = server.Accounts().Find(m.account);
  if (!account || !VerifyPassword(m.password, account->passwordHash)) {
    server.LoginFailed(session);
    // The reply carries no result: a refusal is only the tip.
    server.Warn(DevServer::Describe(session) + ": silent login as \"" + Printable(m.account) +
                "\" refused");
    Tip(session, "账号或密码错误");
    return;
  }
  LoggedIn(server, session, *account);
  server.Warn(DevServer::Describe(session) + ": silent login as user " +
              std::to_string(account->userId) + " on line " + std::to_string(session.line));
  session.Send(proto::SCSimulationLoginBack{ProfileOf(*account, session.line)});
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
  if (!IsStorableText(m.roleName) || !IsStorableText(m.mobile)) {
    refuse(kBadText);
    return;
  }
  if (m.verifyCode != server.Options().code) {
    refuse(kWrongCode);
    return;
  }
  // The identity data go no further than this check; the new name and the
  // number are the account's from now on.
  std::string error;
  if (!server.Accounts().Update(
          session.userId,
          [&m](Account& a) {
            a.playerName = m.roleName;
            a.mobile = m.mobile;
          },
          error)) {
    server.Warn(DevServer::Describe(session) + ": real-name data not saved: " + error);
    refuse(kBadText);
    return;
  }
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
