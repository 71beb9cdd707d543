// The logic port's account messages: version check, login, verification code
// and the two kinds of registration. Refusals send their reason as
// "SCErrorTip" (a floating tip) before the failed reply.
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

constexpr std::string_view kLoginFailed = "账号或密码错误";
constexpr std::string_view kNoMobile = "请输入手机号";
constexpr std::string_view kIncomplete = "注册信息不完整";
constexpr std::string_view kBadText = "注册信息含有非法字符或过长";
constexpr std::string_view kWrongCode = "验证码错误";
constexpr std::string_view kAccountTaken = "该账号已被注册";
constexpr std::string_view kUnknownMode = "注册方式无效";
constexpr std::string_view kNotSaved = "注册失败,请稍后再试";

// What a new account starts with.
constexpr int64_t kStartGold = 100000;
constexpr std::string_view kStartRank = "列兵";
constexpr std::string_view kTooMany = "登录失败次数过多,请稍后再试";
constexpr size_t kGuestPasswordLength = 10;

// The two replies use opposite codes: 0 means success for a login but refusal for a registration.
constexpr int32_t kLoginOk = 0;
constexpr int32_t kLoginRefused = 1;
constexpr int32_t kRegisterOk = 1;
constexpr int32_t kRegisterRefused = 0;

void Tip(DevSession& session, std::string_view text) {
  session.Send(proto::SCErrorTip{std::string(text), 0});
}

void RefuseRegister(DevSession& session, std::string_view text) {
  Tip(session, text);
  session.Send(proto::SCRegisterBack{kRegisterRefused, "", ""});
}

// Leaves passwordHash empty for Store to fill. AccountStore refuses an account without a valid
// hash, so the result cannot be added as it is.
Account NewAccount(std::string name, int32_t userId, std::string playerName, std::string mobile) {
  Account a;
  a.account = std::move(name);
  a.userId = userId;
  a.playerName = std::move(playerName);
  a.gold = kStartGold;
  a.rankName = std::string(kStartRank);
  a.mobile = std::move(mobile);
  return a;
}

// Hashes the password into `account` and stores it; on failure refuses the
// registration. True when stored.
bool Store(DevServer& server, DevSession& session, Account account, std::string_view password) {
  // An empty hash stands for a missing random source. Add is then skipped, and both kinds of
  // failure take the same way out: the cause goes to the log, while the client gets only the
  // general text.
  account.passwordHash = HashPassword(password);
  std::string error = account.passwordHash.empty() ? "no random source" : "";
  if (error.empty() && server.Accounts().Add(std::move(account), error)) return true;
  server.Warn(DevServer::Describe(session) + ": registration not saved: " + error);
  RefuseRegister(session, kNotSaved);
  return false;
}

// Checks run from missing fields over unstorable text and the code to the name. As the code comes
// before the lookup, a request with a wrong code is not told whether the name is taken.
void PhoneRegister(DevServer& server, DevSession& session, const proto::CSRegister& m) {
  if (m.account.empty() || m.password.empty() || m.roleName.empty() || m.mobile.empty() ||
      m.verifyCode.empty()) {
    RefuseRegister(session, kIncomplete);
    return;
  }
  // The password is not checked for storable text, since only its hash reaches the file.
  if (!IsStorableText(m.account) || !IsStorableText(m.roleName) || !IsStorableText(m.mobile)) {
    RefuseRegister(session, kBadText);
    return;
  }
  if (m.verifyCode != server.Options().code) {
    RefuseRegister(session, kWrongCode);
    return;
  }
  if (server.Accounts().Find(m.account)) {
    RefuseRegister(session, kAccountTaken);
    return;
  }
  Account account = NewAccount(m.account, server.Accounts().NextUserId(), m.roleName, m.mobile);
  // Store has already sent the refusal, so a second reply here would answer one request twice.
  if (!Store(server, session, std::move(account), m.password)) return;
  server.Warn(DevServer::Describe(session) + ": registered \"" + Printable(m.account) + "\"");
  session.Send(proto::SCRegisterBack{kRegisterOk, m.account, m.password});
}

// Takes nothing from the client's message. Name, id and password are all made here, and the reply
// is the one place where the client learns the password, as the store keeps just its hash.
void GuestRegister(DevServer& server, DevSession& session) {
  AccountStore& accounts = server.Accounts();
  // Name and id move together. If the next id is 10005 but a phone user already chose the name
  // "guest10005", the guest becomes user 10006 with the name "guest10006".
  int32_t userId = accounts.NextUserId();
  std::string name = "guest" + std::to_string(userId);
  while (accounts.Find(name)) name = "guest" + std::to_string(++userId);
  const std::string password = RandomText(kGuestPasswordLength);
  // Ten characters were asked for, so an empty text can only mean failure. Going on would create
  // an account with an empty password.
  if (password.empty()) {
    server.Warn(DevServer::Describe(session) + ": guest registration: no random source");
    RefuseRegister(session, kNotSaved);
    return;
  }
  Account account = NewAccount(name, userId, "游客" + std::to_string(userId), "");
  if (!Store(server, session, std::move(account), password)) return;
  server.Warn(DevServer::Describe(session) + ": guest account \"" + name + "\" registered");
  session.Send(proto::SCRegisterBack{kRegisterOk, name, password});
}

}  // namespace

void CSVersionCheck(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSVersionCheck>(message);
  server.Warn(DevServer::Describe(session) + ": version check, client " + Printable(m.version));
  // An update only when the developer names where it is.
  const std::string& url = server.Options().updateUrl;
  // The middle value is 0 without an update address and 1 with one.
  session.Send(proto::SCVersionCheckBack{server.Options().notice, url.empty() ? 0 : 1, url});
}

// The limit is tested first, so a held-back address costs neither a lookup nor a hash. Both
// refusals share one prepared reply, and a tip with the reason goes out before it.
void CSLogin(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSLogin>(message);
  proto::SCLoginBack refused;
  refused.result = kLoginRefused;
  // Each check of a password costs a deliberate while: an address that fails
  // too often waits before it may try again.
  if (!server.LoginAllowed(session)) {
    server.WarnOnce(
        "login limit " + session.peer,
        DevServer::Describe(session) + ": " + session.peer + " failed too many logins, refused");
    Tip(session, kTooMany);
    session.Send(refused);
    return;
  }
  // Points into the store's own list. LoggedIn may rewrite this record through Update, which swaps
  // the content in place, so the pointer can still be used for the reply below. Adding an account
  // could move the list and would break it.
  const Account* account = server.Accounts().Find(m.account);
  // The same answer for an unknown account and a wrong password.
  if (!account || !VerifyPassword(m.password, account->passwordHash)) {
    // Counts towards the limit tested above. Only this branch reports a failure, so an attempt
    // refused by the limit adds none.
    server.LoginFailed(session);
    server.Warn(DevServer::Describe(session) + ": login as \"" + Printable(m.account) +
                "\" refused");
    Tip(session, kLoginFailed);
    session.Send(refused);
    return;
  }
  // Ties the session to the account before the success reply is sent.
  LoggedIn(server, session, *account);
  server.Warn(DevServer::Describe(session) + ": logged in as \"" + Printable(account->account) +
              "\", user " + std::to_string(account->userId));
  // The password goes back as the client sent it: only its hash is kept here.
  session.Send(proto::SCLoginBack{kLoginOk, account->account, m.password,
                                  ProfileOf(*account, session.line)});
}

// Neither creates an account nor remembers the number. PhoneRegister compares with the same
// configured code, so a registration passes with it even when no code was requested before.
void CSGetVerificationNum(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSGetVerificationNum>(message);
  if (m.mobile.empty()) {
    Tip(session, kNoMobile);
    return;
  }
  // In place of an SMS: the code every phone registration here needs.
  server.Say("devserver sms mobile=" + Printable(m.mobile) + " code=" + server.Options().code);
}

void CSRegister(DevServer& server, DevSession& session, NetMsg& message) {
  const auto m = proto::Read<proto::CSRegister>(message);
  server.Warn(DevServer::Describe(session) + ": registration, mode " +
              std::to_string(m.registerMode) + ", channel " + std::to_string(m.channel));
  // Mode 1 needs every text field of the form, mode 2 ignores them, and another value, such as 3,
  // is refused.
  if (m.registerMode == 1) {
    PhoneRegister(server, session, m);
  } else if (m.registerMode == 2) {
    GuestRegister(server, session);
  } else {
    RefuseRegister(session, kUnknownMode);
  }
}

}  // namespace aero::devserver
