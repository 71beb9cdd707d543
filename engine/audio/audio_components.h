#pragma once
// Makes the audio components known to templates (engine/assets/templates.h):
//   { "type": "AudioSource", "clip": "Music/Jet", "loop": false, "volume": 1,
//     "playAtStart": false }
// A clip that cannot load is logged and leaves the source without a clip.
// Calling it again is harmless.
namespace eng {

void RegisterAudioComponents();

}  // namespace eng
