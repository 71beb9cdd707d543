#include "engine/audio/audio_components.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"

namespace eng {

void RegisterAudioComponents() {
  ComponentRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Property("clip",
                [](AudioSource& s, const Json& v) { s.SetClip(TemplateValue::ReadString(v)); })
      .Property("loop",
                [](AudioSource& s, const Json& v) { s.SetLoop(TemplateValue::ReadBool(v)); })
      .Property("volume",
                [](AudioSource& s, const Json& v) { s.SetVolume(TemplateValue::ReadFloat(v)); })
      .Property("playAtStart", [](AudioSource& s, const Json& v) {
        s.SetPlayAtStart(TemplateValue::ReadBool(v));
      });
}

}  // namespace eng
