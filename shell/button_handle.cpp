#include "shell/button_handle.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "net/catalogue/catalogue.h"
#include "net/net_center.h"

namespace aero {

void ButtonHandle::OnStart() {
  eng::SceneObject* found = eng::Scene::Current().Find(kButtonPath);
  button = found ? found->Get<eng::UiButton>() : nullptr;
  if (!button) {
    eng::Log::Info(std::string("ButtonHandle: no button at ") + kButtonPath);
    return;
  }
  const eng::Ref<ButtonHandle> self(this);
  button->AddClickListener([self] {
    if (self) self->SendTest();
  });
}

void ButtonHandle::SendTest() {
  NetCenter::client().Send(proto::Build(proto::CSGetGameNotice{kTestText}));
  eng::Log::Info(kSentLog);
}

}  // namespace aero
