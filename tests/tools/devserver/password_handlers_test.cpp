// The stand-in's password messages over real TCP: the code requests, recovery
// by mobile number and change by account, each refused with a tip on a wrong
// code or a mismatch; the new password logs in, the old one no longer does,
// and neither the output nor the account file ever holds a password.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/tools/devserver/dev_client.h"

namespace aero::devserver::test {
namespace {

constexpr const char* kMobile = "13800000000";

class PasswordTest : public DevServerTest {
 protected:
  void SetUp() override {
    options.code = "4321";
    StartServer();
    logic = Logic();
    proto::CSRegister reg{1, 3, "pilot", "old-secret", "飞行员", kMobile, "4321", "", ""};
    ASSERT_TRUE(logic->Send(reg));
    const auto back = logic->Expect<proto::SCRegisterBack>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->result, 1);
  }
  // The login's result code for that password (1 refused, after its tip; 0 in).
  int32_t LoginResult(const std::string& password) {
    DevClient other(server->LogicPort());
    EXPECT_TRUE(other.Send(proto::CSLogin{"pilot", password}));
    std::unique_ptr<NetMsg> first = other.Next();
    if (first && first->GetName() == proto::SCErrorTip::kName) {
      EXPECT_EQ(proto::Read<proto::SCErrorTip>(*first).errorText, "账号或密码错误");
      first = other.Next();
    }
    if (!first || first->GetName() != proto::SCLoginBack::kName) return -1;
    return proto::Read<proto::SCLoginBack>(*first).result;
  }
  std::string TipFor(const auto& request) {
    EXPECT_TRUE(logic->Send(request));
    const auto tip = logic->Expect<proto::SCErrorTip>();
    EXPECT_TRUE(logic->Silent()) << "a refusal has no reply of its own";
    return tip ? tip->errorText : "(no tip)";
  }
  // Everything the server printed and stored, to look for a password in.
  std::string Traces() {
    std::ostringstream all;
    all << std::ifstream(options.accountsFile).rdbuf();
    std::lock_guard lock(mutex);
    for (const auto& l : said) all << l << '\n';
    for (const auto& l : warned) all << l << '\n';
    return all.str();
  }
  std::unique_ptr<DevClient> logic;
};

TEST_F(PasswordTest, CodeRequestsPrintTheCodeAndNeedAMobile) {
  ASSERT_TRUE(logic->Send(proto::CSFindPassYZM{kMobile}));
  EXPECT_TRUE(WaitForLine(said, "devserver sms mobile=13800000000 code=4321"));
  ASSERT_TRUE(logic->Send(proto::CSChangePwdYZM{"13900000000"}));
  EXPECT_TRUE(WaitForLine(said, "devserver sms mobile=13900000000 code=4321"));
  EXPECT_TRUE(logic->Silent());
  EXPECT_EQ(TipFor(proto::CSFindPassYZM{""}), "手机号不能为空！");
  EXPECT_EQ(TipFor(proto::CSChangePwdYZM{""}), "手机号不能为空！");
}

TEST_F(PasswordTest, RecoveryGivesANewPasswordOnceAndOnlyItsHashIsKept) {
  EXPECT_EQ(TipFor(proto::CSFindPWD{kMobile, "1234"}), "验证码错误");
  EXPECT_EQ(TipFor(proto::CSFindPWD{"13900000000", "4321"}), "该手机号未注册");
  EXPECT_EQ(TipFor(proto::CSFindPWD{"", "4321"}), "该手机号未注册") << "guests have no number";
  EXPECT_EQ(LoginResult("old-secret"), 0) << "refusals change nothing";

  ASSERT_TRUE(logic->Send(proto::CSFindPWD{kMobile, "4321"}));
  const auto back = logic->Expect<proto::SCFindPWDBack>();
  ASSERT_TRUE(back);
  const std::string prefix = "您的新密码为: ";
  ASSERT_EQ(back->resultText.rfind(prefix, 0), 0u) << back->resultText;
  const std::string password = back->resultText.substr(prefix.size());
  EXPECT_EQ(password.size(), 10u);
  EXPECT_EQ(LoginResult(password), 0);
  EXPECT_EQ(LoginResult("old-secret"), 1);
  EXPECT_TRUE(WaitForLine(warned, "new password for \"pilot\""));
  const std::string traces = Traces();
  EXPECT_EQ(traces.find(password), std::string::npos);
  EXPECT_EQ(traces.find("old-secret"), std::string::npos);
}

TEST_F(PasswordTest, ChangeNeedsTheCodeAndTheAccountsOwnMobile) {
  struct Refusal {
    proto::CSChangePWD request;
    std::string tip;
  };
  const Refusal refusals[] = {
      {{"pilot", kMobile, "1234", "new-secret"}, "验证码错误"},
      {{"pilot", "13900000000", "4321", "new-secret"}, "账号与手机号不符"},
      {{"nobody", kMobile, "4321", "new-secret"}, "账号与手机号不符"},
      {{"pilot", kMobile, "4321", ""}, "新密码为空或含有非法字符"},
      {{"pilot", kMobile, "4321", "new\tsecret"}, "新密码为空或含有非法字符"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.tip + " for \"" + r.request.account + "\" " + r.request.mobile);
    EXPECT_EQ(TipFor(r.request), r.tip);
  }
  EXPECT_EQ(LoginResult("old-secret"), 0) << "refusals change nothing";

  ASSERT_TRUE(logic->Send(proto::CSChangePWD{"pilot", kMobile, "4321", "new-secret"}));
  const auto back = logic->Expect<proto::SCFindPWDBack>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->resultText, "密码修改成功");
  EXPECT_EQ(LoginResult("new-secret"), 0);
  EXPECT_EQ(LoginResult("old-secret"), 1);

  // The change is in the file: a restarted server knows the new password.
  StopServer();
  StartServer();
  EXPECT_EQ(LoginResult("new-secret"), 0);
  const std::string traces = Traces();
  EXPECT_EQ(traces.find("new-secret"), std::string::npos);
  EXPECT_EQ(traces.find("old-secret"), std::string::npos);
}

}  // namespace
}  // namespace aero::devserver::test
