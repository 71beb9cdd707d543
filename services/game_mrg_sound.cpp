// The battle manager's one-shot sounds, on the audio source of Root.MusicMrg.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "services/game_mrg.h"
#include "shell/root.h"

namespace aero {

void GameMrg::PlaySound(const char* clip) {
  const Root* root = Root::instance.get();
  eng::SceneObject* musicMrg = root ? root->MusicMrg.get() : nullptr;
  eng::AudioSource* source = musicMrg ? musicMrg->Get<eng::AudioSource>() : nullptr;
  if (!source) {
    eng::Log::Error(std::string("no audio source on Root.MusicMrg for ") + clip);
    return;
  }
  source->PlayOnce(clip, 1.0f);
}

}  // namespace aero
