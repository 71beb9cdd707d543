/*
 * Scrolls one notice across the strip and then hands over to the next. StartMove measures the text
 * and starts the routine, which steps the label once a frame; on arrival the routine destroys the
 * strip and calls OnMoveEnd. The queue and the showing flag are shared through GlobalData, and
 * both are updated before the opener runs, so the opener already sees the next notice at the
 * front.
 */
#include "shell/gd_info.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui_rect.h"
#include "shell/global_data.h"

namespace aero {
namespace {

GDInfo::NextNoticeOpener& Opener() {
  static GDInfo::NextNoticeOpener opener;
  return opener;
}

}  // namespace

void GDInfo::SetNextNoticeOpener(NextNoticeOpener opener) {
  Opener() = std::move(opener);
}

eng::UiText* GDInfo::text() const {
  if (!attached()) return nullptr;
  eng::SceneObject* child = object().Find(textPath);
  return child ? child->Get<eng::UiText>() : nullptr;
}

void GDInfo::StartMove(const std::string& notice) {
  eng::UiText* label = text();
  if (!label) {
    // Not marked as showing, so the next notice is not held up behind it.
    eng::Log::Error("notice strip without its text \"" + textPath + "\"");
    return;
  }
  GlobalData::isNoticeShowing = true;
  label->SetText(notice);
  const float width = label->preferredWidth();
  if (eng::UiRect* rect = eng::RectOf(label->object())) rect->SetWidth(width);
  // With a width of 300 and a starting x of 400 the distance is 1100, so the text ends at x =
  // -700.
  moveDistance = width + 2 * label->transform().localPosition().x;
  StartRoutine(MoveRoutine());
}

eng::Routine GDInfo::NoticeScrollRoutine() {
  co_await eng::NextFrame{};
  eng::Ref<eng::UiText> label = text();
  if (!label) co_return;
  const eng::Vector3 target{label->transform().localPosition().x - moveDistance, 0, 0};
  // Tests the reference again after each wait, since the label may be destroyed between frames.
  while (label) {
    eng::Transform& place = label->transform();
    // This exact comparison relies on StepTowards landing on the target instead of passing it.
    if (place.localPosition() == target) {
      eng::Destroy(&object());
      OnMoveEnd();
      co_return;
    }
    place.SetLocalPosition(eng::Vector3::StepTowards(place.localPosition(), target, Speed));
    co_await eng::NextFrame{};
  }
}

void GDInfo::OnMoveEnd() {
  GlobalData::isNoticeShowing = false;
  // The queue may be empty here, and pop_front on an empty deque is undefined.
  if (!GlobalData::noticeList.empty()) GlobalData::noticeList.pop_front();
  if (Opener()) Opener()();
}

void GDInfo::Register() {
  eng::ComponentRegistry::Instance()
      .Register<GDInfo>(kTypeName)
      .Property("Speed",
                [](GDInfo& g, const eng::Json& v) { g.Speed = eng::TemplateValue::ReadFloat(v); })
      .Property("text", [](GDInfo& g, const eng::Json& v) {
        g.textPath = eng::TemplateValue::ReadString(v);
      });
}

}  // namespace aero
