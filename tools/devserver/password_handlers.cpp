// The logic port's password messages: the two code requests (the code goes to
// the server's output in place of an SMS, no reply), recovery by mobile number
// (a new random password, sent back once for the player to note) and change
// by account, mobile number and code. Refusals send "SCErrorTip". Passwords
// are never logged; the store keeps their salted hashes only.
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

constexpr std::string_view kNoMobile = "手机号不能为空！";
constexpr std::string_view kWrongCode = "验证码错误";
constexpr std::string_view kNoSuchMobile = "该手机号未注册";
constexpr std::string_view kMismatch = "账号与手机号不符";
constexpr std::string_view kBadPassword = "新密码为空或含有非法字符";
constexpr std::string_view kNotSaved = "修改失败,请稍后再试";
constexpr std::string_view kChanged = "密码修改成功";
constexpr std::string_view kRecovered = "您的新密码为: ";
constexpr size_t kNewPasswordLength = 10;

void Tip(DevSession& session, std::string_view text) {
  session.Send(proto::SCErrorTip{std::string(text), 0});
}

void SendCode(DevServer& server, DevSession& session, std::string_view mobile) {
  if (mobile.empty()) {
    Tip(session, kNoMobile);
    return;
  }
  server.Say("devserver sms mobile=" + Printable(mobile) + " code=" + server.Options().code);
}

// Hashes `password` into the account; false (warned, tipped) when not stored.
bool SetPassword(DevServer& server, DevSession& session, const std::string& account,
                 std::string_view password) {
  std::string hash = HashPassword(password);
  std::string error = hash.empty() ? "no random source" : "";
  if (error.empty() && server.Accounts().SetPasswordHash(account, std::move(hash), error)) {
    return true;
  }
  server.Warn(DevServer::Describe(session) + ": password of \"" + Printable(account) +
              "\" not saved: " + error);
  Tip(session, kNotSaved);
  return false;
}

}  // namespace

void CSFindPassYZM(DevServer& server, DevSession& session, NetMsg& message) {
  SendCode(server, session, proto::Read<proto::CSFindPassYZM>(message).mobile);
}

void CSChangePwdYZM(DevServer& server, DevSession& session, NetMsg& message) {
  SendCode(server, session, proto::Read<proto::CSChangePwdYZM>(message).mobile);
}

void CSFindPWD(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSFindPWD>(message);
  if (m.verifyCode != server.Options().code) {
    Tip(session, kWrongCode);
    return;
  }
  const Account* account = server.Accounts().FindByMobile(m.mobile);
  if (!account) {
    Tip(session, kNoSuchMobile);
    return;
  }
  const std::string name = account->account;
  const std::string password = RandomText(kNewPasswordLength);
  if (password.empty()) {
    server.Warn(DevServer::Describe(session) + ": password recovery: no random source");
    Tip(session, kNotSaved);
    return;
  }
  if (!SetPassword(server, session, name, password)) return;
  server.Warn(DevServer::Describe(session) + ": new password for \"" + Printable(name) + "\"");
  session.Send(proto::SCFindPWDBack{std::string(kRecovered) + password});
}

void CSChangePWD(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSChangePWD>(message);
  if (m.verifyCode != server.Options().code) {
    Tip(session, kWrongCode);
    return;
  }
  const Account* account = server.Accounts().Find(m.account);
  // The same answer for an unknown account and a number not its own.
  if (!account || account->mobile.empty() || account->mobile != m.mobile) {
    Tip(session, kMismatch);
    return;
  }
  if (m.newPassword.empty() || !IsStorableText(m.newPassword)) {
    Tip(session, kBadPassword);
    return;
  }
  if (!SetPassword(server, session, m.account, m.newPassword)) return;
  server.Warn(DevServer::Describe(session) + ": password of \"" + Printable(m.account) +
              "\" changed");
  session.Send(proto::SCFindPWDBack{std::string(kChanged)});
}

}  // namespace aero::devserver
