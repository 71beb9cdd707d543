#pragma once
// An audio source: plays its clip (looping or once) and one-shots of other
// clips on its object. Headless it only records what it plays (AudioOutput);
// with the window host's device it is heard, at its volume times the mixer's
// level. Whether it is playing follows engine time: a clip that does not loop
// stops playing its length after Play. A source whose behaviour is disabled
// or whose object is inactive plays nothing and falls silent when switched
// off; with playAtStart it plays its clip each time it becomes active.
// Template type "AudioSource":
//   { "type": "AudioSource", "clip": "Music/Jet", "loop": true, "volume": 1,
//     "playAtStart": false }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voices.h"
#include "engine/core/behaviour.h"

namespace eng {

class AudioSource : public CopyableComponent<AudioSource, Behaviour> {
 public:
  AudioSource();
  // A copy has the original's settings and plays nothing yet.
  AudioSource(const AudioSource& other);
  // Silences what it still plays.
  ~AudioSource() override;

  // Loads the clip by resource path (see AudioClip) and stops what the source
  // was playing; a clip that cannot load leaves the source without a clip.
  void SetClip(std::string_view path);
  void SetClip(std::shared_ptr<const AudioClip> clip);
  // The clip's resource path, empty without a clip.
  const std::string& clip() const;

  // Plays the clip from its start (again, when it was playing); nothing
  // without a clip or while switched off.
  void Play();
  // Plays a clip once beside whatever plays, at `volume` (0..1) times the
  // source's volume; it does not change the source's clip or playing().
  void PlayOnce(std::string_view path, float volume = 1.0f);
  void PlayOnce(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);
  // Stops the clip and the one-shots.
  void Stop();

  // True from Play until Stop, or until the clip's length passed when it does
  // not loop.
  bool playing() const;
  bool loop() const { return loop_; }
  // Turning looping off while playing lets the current pass end.
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  // Clamped to [0, 1]; applies to what is playing.
  void SetVolume(float volume);
  bool playAtStart() const { return playAtStart_; }
  void SetPlayAtStart(bool on) { playAtStart_ = on; }

  void OnActivated() override;
  void OnDeactivated() override;
  const char* TypeName() const override { return "AudioSource"; }

 private:
  struct OneShot {
    AudioVoices::Key key;
    float volume;
    double ends;  // engine time
  };
  void DropEndedOneShots();

  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playAtStart_ = false;
  bool playing_ = false;
  double startTime_ = 0;
  AudioVoices::Key voice_ = 0;  // of the clip, while playing
  std::vector<OneShot> oneShots_;
};

}  // namespace eng
