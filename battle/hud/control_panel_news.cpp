// The battle HUD's passing messages: the news feed, the kill-streak banner
// and the "击中 -" pop-ups beside the aircraft that was hit, each queue shown
// at its own pace and animated with the tweens.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/hud/hud_pacing.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "shell/actions/action_mgr.h"

namespace aero {
namespace {

constexpr float kAttackMsgInterval = 0.1f;  // seconds between one player's pop-ups
// Local positions under the streak's parent: the banner pops at the start point, then flies 247 to
// the side and 79 up to the end point.
const eng::Vector3 kBannerStart{0, -186, 0};
const eng::Vector3 kBannerEnd{247, -107, 0};

float FrameSeconds() {
  return static_cast<float>(eng::Time::FrameTime());
}

// Lets a null object through, so a failed Under, which has already logged, can be wrapped directly
// and gives a null component.
template <class T>
T* On(eng::SceneObject* object) {
  return object ? object->Get<T>() : nullptr;
}

eng::SceneObject* Under(eng::SceneObject* parent, const char* path) {
  eng::SceneObject* found = parent ? parent->Find(path) : nullptr;
  if (!found) eng::Log::Error(std::string("battle HUD: a message item lacks \"") + path + "\"");
  return found;
}

eng::Color Transparent(eng::Color colour, float alpha = 0) {
  colour.a = alpha;
  return colour;
}

// A colour tween of `graphic` to its own colour at `alpha`; null without one.
std::unique_ptr<ColorAction> FadeTo(eng::UiGraphic* graphic, float alpha, float seconds) {
  if (!graphic) return nullptr;
  // The target keeps the colour the graphic has at this moment. A caller that recolours it must do
  // so before building the fade, or the tween would head for the old colour.
  return ActionMgr::ColorTo(graphic, Transparent(graphic->color(), alpha), seconds);
}

// Takes the action over; without a runner it is dropped unplayed when this returns.
void Run(std::unique_ptr<ActionBase> action) {
  if (ActionMgr* runner = ActionMgr::instance.get()) {
    runner->RunAction(std::move(action));
  } else {
    eng::Log::Error("battle HUD: no tween runner for a message");
  }
}

// Destroys `object` when called, if it still exists.
auto DestroyLater(eng::SceneObject* object, double delay = 0) {
  return [gone = eng::Ref<eng::SceneObject>(object), delay] {
    if (eng::SceneObject* o = gone.get()) eng::Destroy(o, delay);
  };
}

// The default covers counts of 6 and more; ShowKillStreak turns away those below 2.
const char* StreakText(int count) {
  switch (count) {
    case 2:
      return "二连杀";
    case 3:
      return "三连杀";
    case 4:
      return "四连杀";
    case 5:
      return "五连杀";
    default:
      return "超越神啦";
  }
}

// Gives at least one part: "a\nb" gives "a" and "b", "a\n" gives "a" and an empty part, and an
// empty text gives one empty part.
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = content.find('\n', begin);
    // Without a further line break `end` is npos; the length is then huge and substr cuts it to
    // the rest of the text.
    parts.push_back(content.substr(begin, end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

}  // namespace

void ControlPanel::AddFightNews(FightNews news) {
  fightNewsQueue.push_back(std::move(news));
}

void ControlPanel::AddKillCount(int count) {
  killCountQueue.push_back(count);
}

// A player's first hit creates the queue, the anchor and the routine that shows the queue. Later
// hits only join the queue, so there is one routine per player.
void ControlPanel::AddAttackMsg(int playerId, int damage) {
  if (playerId == 0) return;
  auto queue = attackMsgQueues.find(playerId);
  if (queue != attackMsgQueues.end()) {
    queue->second.push_back({playerId, damage});
    return;
  }
  // Creating this entry is what sends the player's later hits into the branch above.
  attackMsgQueues[playerId].push_back({playerId, damage});
  eng::SceneObject* model = attackMsgItem.get();
  eng::UiRect* layer = attackMsgUI.get();
  if (!model || !layer) return;  // logged when the HUD opened
  eng::SceneObject* anchor = eng::Scene::Current().Copy(*model, &layer->object());
  StartRoutine(AttackMsgRoutine(playerId, anchor));
  anchor->SetOwnActive(true);
}

eng::Routine ControlPanel::FightNewsRoutine() {
  // Lives in the coroutine, so the wait carries over from frame to frame and is separate from the
  // other queues' waits.
  float countDown = 0;
  for (;;) {
    PaceStep(fightNewsQueue, countDown, fightNewsInterval, FrameSeconds(),
             [this](const FightNews& news) { ShowFightNews(news); });
    co_await eng::EndOfFrame{};
  }
}

eng::Routine ControlPanel::KillStreakRoutine() {
  float countDown = 0;
  for (;;) {
    PaceStep(killCountQueue, countDown, killStreakInterval, FrameSeconds(),
             [this](int count) { ShowKillStreak(count); });
    co_await eng::EndOfFrame{};
  }
}

// Copies the line template, fills it by news type and lets it fade: it stands for 2 seconds, fades
// for 1 and is then destroyed.
void ControlPanel::ShowFightNews(const FightNews& news) {
  eng::SceneObject* model = fightMsgItem.get();
  eng::SceneObject* content = fightMsgContent.get();
  if (!model || !content) return;
  eng::SceneObject* line = eng::Scene::Current().Copy(*model, content);
  eng::UiImage* typeImg = On<eng::UiImage>(Under(line, "TypeImg"));
  // The first two texts serve the two-part news of type 3, the third the one-part types. A missing
  // text is null and is skipped below.
  eng::UiText* texts[] = {On<eng::UiText>(Under(line, "MsgText1")),
                          On<eng::UiText>(Under(line, "MsgText2")),
                          On<eng::UiText>(Under(line, "MsgText3"))};
  auto single = [&](const char* sprite, const eng::Color& colour) {
    if (typeImg) typeImg->SetSprite(sprite);
    if (eng::UiText* text = texts[2]) {
      text->SetText(news.content);
      text->SetColor(colour);
      text->object().SetOwnActive(true);
    }
  };
  switch (news.newsType) {
    case 1:
      single("UIImg/UIAction/2", newsInfoColor);
      break;
    case 2:
      single("UIImg/UIAction/1", newsAlertColor);
      break;
    case 3: {
      if (typeImg) typeImg->SetSprite("UIImg/UIAction/1");
      const std::vector<std::string> parts = SplitLines(news.content);
      // Type 3 needs two lines: "A\nB\nC" shows A and B and ignores C, while a lone "A" leaves
      // both texts empty.
      const bool two = parts.size() >= 2;
      for (int i = 0; i < 2; ++i) {
        if (eng::UiText* text = texts[i]) {
          text->SetText(two ? parts[i] : std::string());
          text->SetColor(newsAlertColor);
          text->object().SetOwnActive(true);
        }
      }
      break;
    }
    case 4:
      single("UIImg/UIAction/3", newsInfoColor);
      break;
    case 5:
      single("UIImg/UIAction/kt", newsInfoColor);
      break;
    default:
      break;  // the template's line as it stands
  }

  // Built only after the switch has set the colours, because FadeTo reads them here. Parts that
  // are missing hand in a null action.
  auto fade =
      ActionMgr::MeanWhile(FadeTo(line->Get<eng::UiImage>(), 0, 1), FadeTo(typeImg, 0, 1),
                           FadeTo(texts[0], 0, 1), FadeTo(texts[1], 0, 1), FadeTo(texts[2], 0, 1));
  line->SetOwnActive(true);
  fade->SetDelay(2);
  fade->endCall.Add(DestroyLater(line));
  Run(std::move(fade));
  // Puts the newest line ahead of the older ones in the list.
  line->MoveToFirstSibling();
}

// Two chained animations: a pop of three steps of 0.04 seconds, then, started by its end call, a
// flight of 0.5 seconds after a wait of 0.8. The banner is destroyed with a delay of 1 after the
// flight ends.
void ControlPanel::ShowKillStreak(int count) {
  if (count < 2) return;
  eng::SceneObject* model = killItem.get();
  eng::SceneObject* parent = killAction.get();
  if (!model || !parent) return;
  eng::SceneObject* banner = eng::Scene::Current().Copy(*model, parent);
  banner->transform().SetLocalPosition(kBannerStart);
  if (eng::UiImage* head = On<eng::UiImage>(Under(banner, "HeadImg"))) {
    // Counts above 5 share the last picture: 7 gives "4-5", matching the default text of
    // StreakText.
    head->SetSprite("UIImg/UIAction/4-" + std::to_string(std::min(count, 5)));
    head->UseNativeSize();
  }
  eng::UiText* text = On<eng::UiText>(Under(banner, "MsgText"));
  if (text) text->SetText(StreakText(count));
  banner->transform().SetLocalScale({1, 1, 1});

  // The end call runs frames later, when the banner may be gone, so it captures references it can
  // check instead of plain pointers.
  const eng::Ref<eng::SceneObject> node = banner;
  const eng::Ref<eng::UiText> label = text;
  auto pop = ActionMgr::Sequence(ActionMgr::ScaleTo(node, {1.1f, 1.1f, 1}, 0.04f),
                                 ActionMgr::ScaleTo(node, {1, 1, 1}, 0.04f),
                                 ActionMgr::ScaleTo(node, {1.1f, 1.1f, 1}, 0.04f));
  pop->endCall.Add([node, label] {
    eng::SceneObject* target = node.get();
    if (!target) return;
    auto flyOut = ActionMgr::MeanWhile(
        ActionMgr::MoveTo(node, kBannerEnd, 0.5f), ActionMgr::ScaleTo(node, {0.5f, 0.5f, 1}, 0.5f),
        target->Get<eng::UiImage>()
            ? ActionMgr::ColorTo(target->Get<eng::UiImage>(), {1, 1, 1, 0.5f}, 0.5f)
            : nullptr,
        FadeTo(label.get(), 0.5f, 0.5f));
    flyOut->SetDelay(0.8f);
    flyOut->endCall.Add(DestroyLater(target, 1));
    Run(std::move(flyOut));
  });
  Run(std::move(pop));
  banner->SetOwnActive(true);
}

// Runs for one player until the anchor is destroyed, showing queued hits at their pace and moving
// the anchor to the player's mark each frame.
eng::Routine ControlPanel::AttackMsgRoutine(int playerId, eng::Ref<eng::SceneObject> anchor) {
  eng::SceneObject* start = anchor.get();
  const eng::Ref<eng::SceneObject> popUp = start ? Under(start, "Item") : nullptr;
  // Decided once, at the start: a player without a mark then keeps the anchor where the template
  // put it, for as long as the routine runs.
  const bool marked = screenMarks.count(playerId) > 0;
  float countDown = 0;
  for (;;) {
    eng::SceneObject* holder = anchor.get();
    if (!holder) co_return;
    PaceStep(attackMsgQueues[playerId], countDown, kAttackMsgInterval, FrameSeconds(),
             [&](const AttackMsg& hit) {
               eng::SceneObject* model = popUp.get();
               if (!model) return;
               // As a child of the anchor, the pop-up follows the aircraft and hides along with
               // it.
               eng::SceneObject* item = eng::Scene::Current().Copy(*model, holder);
               const eng::Ref<eng::SceneObject> node = item;
               item->transform().SetLocalScale({0.5f, 0.5f, 1});
               eng::UiText* text = On<eng::UiText>(Under(item, "MsgText"));
               if (text) text->SetText("击中 -" + std::to_string(hit.damage));
               item->SetOwnActive(true);
               // The three parts each last 2 seconds: the fade, the scale from 0.5 over 1.2 down
               // to 0.3, and two moves that add up to 10 sideways and 200 up.
               auto life = ActionMgr::MeanWhile(
                   ActionMgr::MeanWhile(FadeTo(On<eng::UiImage>(Under(item, "Icon")), 0, 2),
                                        FadeTo(text, 0, 2)),
                   ActionMgr::Sequence(ActionMgr::ScaleTo(node, {1.2f, 1.2f, 1}, 0.1f),
                                       ActionMgr::ScaleTo(node, {0.3f, 0.3f, 1}, 1.9f)),
                   ActionMgr::Sequence(ActionMgr::MoveBy(node, {-40, 120, 0}, 0.1f),
                                       ActionMgr::MoveBy(node, {50, 80, 0}, 1.9f)));
               life->endCall.Add(DestroyLater(item));
               Run(std::move(life));
             });
    if (marked) {
      const auto mark = screenMarks.find(playerId);
      if (mark != screenMarks.end()) {
        // MarkEnemy computes this point in the space of the layer the anchor was copied into, so
        // it serves as a local position unchanged.
        holder->transform().SetLocalPosition({mark->second.uiPos.x, mark->second.uiPos.y, 0});
        // ClearTargets resets the flag each frame and only a drawn enemy sets it again, so the
        // pop-ups vanish while the aircraft has no marker, and the routine goes on.
        holder->SetOwnActive(mark->second.isVisible);
      }
    }
    co_await eng::WaitFrameTime{};
  }
}

}  // namespace aero
