#pragma once
// A fight for the weapons and the damage: the fight fixture connected to a
// scripted server, the root's bullet list and one-shot source, the HUD's
// parts the aircraft reads (its per-frame work switched off, so the lock and
// the aim stay what a test sets), floating tips and prop removals caught.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "shell/floating_tip.h"
#include "tests/battle/fight_fixture.h"
#include "tests/battle/hud_stick.h"

namespace aero::test {

class WeaponFixture : public FightFixture {
 protected:
  static constexpr int kOtherId = 1002;

  void SetUp() override {
    FightFixture::SetUp();
    ASSERT_TRUE(server.Listening());
    server.Ignore("HeatBeat");
    ASSERT_TRUE(Connect(server));
    root().BulletList = scene().Create("BulletList");
    eng::SceneObject* music = scene().Create("MusicMrg");
    music->Add<eng::AudioSource>();
    root().MusicMrg = music;
    eng::AudioOutput::Instance().ClearPlayed();
    SetFloatingTipHandler([this](const std::string& text) { tips.push_back(text); });
    PlayerControl::destroyScienceProp = [this](int propId) { removedProps.push_back(propId); };
  }
  void TearDown() override {
    stick.reset();
    SetFloatingTipHandler({});
    PlayerControl::destroyScienceProp = {};
    FightFixture::TearDown();
  }

  // The HUD as the aircraft sees it, without its own per-frame work.
  ControlPanel* OpenHud() {
    stick = std::make_unique<HudStick>(scene());
    stick->hud()->SetEnabled(false);
    return stick->hud();
  }

  // An aircraft that is alive and started (its start call ran); it stays
  // where it is put (a kinematic body) unless it is to fly.
  PlayerControl* Ready(int userId, eng::Vector3 position = {0, 400, 0}, bool fly = false,
                       int aiLv = 0) {
    proto::FighterRecord record = Fighter(userId, position);
    record.aiLv = aiLv;
    PlayerControl* pc = AddAircraft(record);
    host().RunFrames(1);
    pc->StartMove(true);
    pc->PosSyncEnable = false;
    if (!fly && pc->Body) pc->Body->SetKinematic(true);
    return pc;
  }

  // Live copies (not on their way out) tagged `tag`, optionally by name.
  std::vector<eng::SceneObject*> Live(const char* tag, const std::string& name = "") {
    std::vector<eng::SceneObject*> out;
    for (eng::SceneObject* o : scene().FindAllByTag(tag)) {
      if (!o->destroyRequested() && (name.empty() || o->name() == name)) out.push_back(o);
    }
    return out;
  }
  std::vector<RocketControl*> Rockets() {
    std::vector<RocketControl*> out;
    for (eng::SceneObject* o : Live("Rocket")) {
      if (auto* rc = o->Get<RocketControl>()) out.push_back(rc);
    }
    return out;
  }
  // The names of what the server got since the last look, in order.
  std::vector<std::string> Sent() {
    std::vector<std::string> names;
    NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
    for (;;) {
      std::unique_ptr<NetMsg> next = server.NextMessage();
      if (!next || next->GetName() == proto::CSGetFightInfo::kName) break;
      names.push_back(next->GetName());
    }
    return names;
  }
  // One-shots played on Root.MusicMrg so far.
  static std::vector<std::string> MusicMrgClips() {
    std::vector<std::string> clips;
    for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
      if (play.once && play.object == "MusicMrg") clips.push_back(play.clip);
    }
    return clips;
  }

  TestServer server;
  std::unique_ptr<HudStick> stick;
  std::vector<std::string> tips;
  std::vector<int> removedProps;
};

}  // namespace aero::test
