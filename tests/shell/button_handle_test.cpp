/*
 * Places a button at Canvas/Panel/ButtonHandle and a ButtonHandle component on a separate object,
 * then follows a click through to the request the test server receives. A second test leaves the
 * button out and expects a log line and an empty reference.
 */
#include "shell/button_handle.h"

#include "engine/ui/ui_image.h"
#include "net/catalogue/service_msgs.h"
#include "tests/shell/shell_net.h"
#include "tests/shell/shell_world.h"

namespace aero::test {
namespace {

class ButtonHandleTest : public ShellWorld {};

TEST_F(ButtonHandleTest, ClickSendsOneTestRequest) {
  TestServer server;
  ASSERT_TRUE(server.Listening());
  Build({}, /*paced=*/true);
  eng::SceneObject* panel = scene().Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  eng::SceneObject* buttonObject = scene().Create("ButtonHandle", panel);
  buttonObject->Add<eng::UiRect>()->SetSize({160, 60});
  buttonObject->transform().SetPosition({1100, 80, 0});
  buttonObject->Add<eng::UiImage>();
  buttonObject->Add<eng::UiButton>();
  // The component sits on another object and finds the button by its path, so the button is
  // created first.
  eng::Ref<ButtonHandle> handle = scene().Create("Tester")->Add<ButtonHandle>();
  ASSERT_TRUE(ConnectTo(server, host()));
  ASSERT_TRUE(handle->button);
  // Over the start screen, which opened on the same layer meanwhile.
  buttonObject->MoveToLastSibling();

  Click(buttonObject);
  auto sent = server.Expect<proto::CSGetGameNotice>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->testText, "测试");
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Info, "发送协议"));
  // With CSGetRankInfo next in line, the click cannot have sent a second CSGetGameNotice.
  EXPECT_EQ(NextSentName(server), proto::CSGetRankInfo::kName);
}

TEST_F(ButtonHandleTest, WithoutTheButtonThereIsNothingToWire) {
  Build();
  eng::Ref<ButtonHandle> handle = scene().Create("Tester")->Add<ButtonHandle>();
  host().RunFrames(2);
  // A missing button must not cost the component its life: it stays in the scene with button
  // empty.
  ASSERT_TRUE(handle);
  EXPECT_FALSE(handle->button);
  EXPECT_TRUE(eng::Log::Contains("ButtonHandle: no button at Canvas/Panel/ButtonHandle"));
}

}  // namespace
}  // namespace aero::test
