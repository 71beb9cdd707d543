// The lobby's matching: the two match buttons, cancelling, the waiting ring
// with the elapsed time, and the 5-second countdown before a fight.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "front/lobby_format.h"
#include "front/main_panel.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "shell/root.h"

namespace aero {
namespace {

// A match request locks the buttons, and a result of 0 sets Matching and starts MatchWaitIE, which
// turns the ring until Matching goes false. A cancel reply or an unanswered cancel only clears
// that flag; the routine does the clean-up on its next pass. FightCountDownIE draws on the same
// ring, emptying it while the count sound loops. MusicSource yields null, after logging, when a
// link to the audio source is missing, and the countdown then runs without sound.
eng::AudioSource* MusicSource() {
  Root* root = Root::instance.get();
  eng::SceneObject* music = root ? root->MusicMrg.get() : nullptr;
  eng::AudioSource* source = music ? music->Get<eng::AudioSource>() : nullptr;
  if (!source) eng::Log::Error("lobby: no audio source on Root.MusicMrg");
  return source;
}

// The wait keeps its fill in the image itself, not in a variable; with no ring or image this reads
// 0.
float RingFill(const eng::Ref<eng::SceneObject>& ring) {
  eng::SceneObject* node = ring.get();
  auto* image = node ? node->Get<eng::UiImage>() : nullptr;
  return image ? image->fillFraction() : 0.0f;
}

}  // namespace

void MainPanel::OnMatchBtn1() {
  SetMatchInteractable(false);
  Show(roomGroup, false);
  SetOtherBtn(false);
  NetCenter::client().Send(proto::Build(proto::CSStartMatch{1}));
  AwaitReply("match", {"SCStartMatchBack", "SCFightStart"}, &MainPanel::MatchUnanswered);
}

// Runs the same steps as OnMatchBtn1 but sends 2 instead of 1.
void MainPanel::OnMatchBtn3() {
  SetMatchInteractable(false);
  Show(roomGroup, false);
  SetOtherBtn(false);
  NetCenter::client().Send(proto::Build(proto::CSStartMatch{2}));
  AwaitReply("match", {"SCStartMatchBack", "SCFightStart"}, &MainPanel::MatchUnanswered);
}

void MainPanel::MatchUnanswered() {
  SetMatchInteractable(true);
  SetOtherBtn(true);
}

void MainPanel::OnCancelBtn() {
  // It is MatchWaitIE, on its way out, that unlocks this button again.
  SetInteractable(cancelBtn, false);
  NetCenter::client().Send(proto::Build(proto::CSCancelMatch{}));
  AwaitReply("cancel", {"SCCancelMatchBack", "SCFightStart"}, &MainPanel::CancelUnanswered);
}

void MainPanel::CancelUnanswered() {
  // The ring's next step ends the wait and gives every button back.
  Matching = false;
}

void MainPanel::SCStartMatchBack(NetMsg& msg) {
  const proto::SCStartMatchBack reply = proto::Read<proto::SCStartMatchBack>(msg);
  if (reply.result == 0) {
    // Must be set before the routine starts, since MatchWaitIE tests it first and would end at
    // once.
    Matching = true;
    StartRoutine(MatchWaitIE());
  } else {
    SetMatchInteractable(true);
    SetOtherBtn(true);
  }
}

void MainPanel::SetMatchInteractable(bool on) {
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    SetInteractable(*button, on);
  }
}

void MainPanel::SCCancelMatchBack(NetMsg& /*msg*/) {
  Matching = false;
}

void MainPanel::SetRing(float fill, const std::string& time) {
  eng::SceneObject* ring = waitImg.get();
  if (!ring) return;
  if (auto* image = ring->Get<eng::UiImage>()) image->SetFillFraction(fill);
  SetText("WaitImg/TimeText", time);
}

eng::Routine MainPanel::MatchWaitIE() {
  SetRing(0, "0");
  Show(waitImg, true);
  Show(cancelBtn, true);
  float elapsed = 0;
  for (;;) {
    if (!Matching) {
      Show(waitImg, false);
      SetRing(0, "0");
      SetInteractable(cancelBtn, true);
      SetMatchInteractable(true);
      SetOtherBtn(true);
      Show(cancelBtn, false);
      co_return;
    }
    co_await eng::WaitFrameTime{};
    const auto dt = static_cast<float>(eng::Time::FrameTime());
    const float fill = RingFill(waitImg);
    elapsed += dt;
    // The ring gains a quarter turn per second, so it fills in about 4 seconds and then restarts
    // from 0; a frame of 0.02 s adds 0.005. The time has two decimals below 10 seconds and one
    // from there on.
    SetRing(fill < 1 ? fill + dt * 0.25f : 0.0f, Decimals(elapsed, elapsed < 10 ? 2 : 1));
  }
}

eng::Routine MainPanel::FightCountDownIE() {
  eng::AudioSource* music = MusicSource();
  if (music) {
    music->SetClip(kCountSound);
    music->SetLoop(true);
    music->Play();
  }
  float left = kCountDownSeconds;
  Show(waitImg, true);
  SetRing(1, Decimals(left, 2));
  SetText("WaitImg/TipText", kCountDownTip);
  co_await eng::WaitFrameTime{};
  for (;;) {
    left -= static_cast<float>(eng::Time::FrameTime());
    // The ring shows the share of time left: with 2.5 of 5 seconds to go it is half full.
    SetRing(left / kCountDownSeconds, Decimals(left, 2));
    if (left <= 0) {
      // The last step can overshoot: 0.01 left minus a 0.02 s frame gives -0.01, so the text just
      // written is replaced.
      SetText("WaitImg/TimeText", "0.00");
      // The source may have gone with the scene while the countdown ran.
      if (eng::AudioSource* source = MusicSource()) {
        source->SetLoop(false);
        source->Stop();
      }
      co_return;
    }
    co_await eng::WaitFrameTime{};
  }
}

}  // namespace aero
