/*
 * Maps four template properties of AudioSource to its public setters, so a value read from JSON
 * obeys the same rules as one set by code: a volume of 1.5 ends as 1, for example.
 */
#include "engine/audio/audio_components.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"

namespace eng {

void RegisterAudioComponents() {
  ComponentRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Property("clip", [](AudioSource& s, const Json& v) { s.SetClip(v.get<std::string>()); })
      .Property("loop", [](AudioSource& s, const Json& v) { s.SetLoop(v.get<bool>()); })
      .Property("volume", [](AudioSource& s, const Json& v) { s.SetVolume(v.get<float>()); })
      .Property("playAtStart",
                [](AudioSource& s, const Json& v) { s.SetPlayAtStart(v.get<bool>()); });
}

}  // namespace eng
