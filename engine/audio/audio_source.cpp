/*
 * Turns calls on a source into keyed voices on AudioOutput, and judges from engine time, not from
 * the voices, whether the clip is playing. Play and PlayOnce take a fresh key for each sound, and
 * the source keeps the keys so that Stop, SetVolume and SetLoop can reach what it started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace eng {
namespace {

const std::string kNoClip;

std::string ObjectName(const AudioSource& source) {
  return source.attached() ? source.object().name() : std::string();
}

}  // namespace

// Touching the output first makes it outlive every source.
AudioSource::AudioSource() {
  AudioOutput::Instance();
}

// playing_, voice_ and oneShots_ keep their defaults, so the copy holds no key of the original and
// cannot stop or change its voices.
AudioSource::AudioSource(const AudioSource& other)
    : CopyableComponent<AudioSource, Behaviour>(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      playAtStart_(other.playAtStart_) {
  AudioOutput::Instance();
}

AudioSource::~AudioSource() {
  Stop();
}

void AudioSource::SetClip(std::string_view path) {
  SetClip(AudioClip::Load(path));
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (playing_) {
    AudioOutput::Instance().Stop(voice_);
    playing_ = false;
  }
  clip_ = std::move(clip);
}

const std::string& AudioSource::clip() const {
  return clip_ ? clip_->path() : kNoClip;
}

void AudioSource::Play() {
  // attached() must be tested before enabledInTree(), which reads the owning object.
  if (!clip_ || !attached() || !enabledInTree()) return;
  AudioOutput& out = AudioOutput::Instance();
  // playing_ stays true after an unlooped clip runs out, so the voice may already be gone;
  // stopping an absent key does nothing.
  if (playing_) out.Stop(voice_);
  playing_ = true;
  startTime_ = Time::Now();
  voice_ = out.NewKey();
  out.Start(voice_, clip_, volume_, loop_);
  out.Record({clip_->path(), volume_, loop_, false, startTime_, ObjectName(*this)});
}

void AudioSource::PlayOnce(std::string_view path, float volume) {
  PlayOnce(AudioClip::Load(path), volume);
}

void AudioSource::PlayOnce(std::shared_ptr<const AudioClip> clip, float volume) {
  if (!clip || !attached() || !enabledInTree()) return;
  // Clearing out ended shots here keeps the list from growing with every one-shot fired.
  DropEndedOneShots();
  volume = std::clamp(volume, 0.0f, 1.0f);
  AudioOutput& out = AudioOutput::Instance();
  // The shot keeps its own volume apart from the source's so that SetVolume can rescale it: 0.5 on
  // a source at 0.8 sounds at 0.4, and at 0.2 once the source drops to 0.4.
  const OneShot shot{out.NewKey(), volume, Time::Now() + clip->length()};
  oneShots_.push_back(shot);
  out.Start(shot.key, clip, volume * volume_, false);
  out.Record({clip->path(), volume * volume_, false, true, Time::Now(), ObjectName(*this)});
}

void AudioSource::Stop() {
  AudioOutput& out = AudioOutput::Instance();
  if (playing_) out.Stop(voice_);
  playing_ = false;
  for (const OneShot& shot : oneShots_) out.Stop(shot.key);
  oneShots_.clear();
}

bool AudioSource::playing() const {
  if (!playing_ || !clip_) return false;
  return loop_ || Time::Now() < startTime_ + clip_->length();
}

void AudioSource::SetLoop(bool loop) {
  if (loop == loop_) return;
  // This must run before loop_ changes, since playing() and the test read the old value. The
  // length check avoids dividing by zero.
  if (playing() && loop_ && clip_->length() > 0) {
    // The pass under way is the last: count it as started now minus its progress.
    const double length = clip_->length();
    // A 2 s clip started at 10 and unlooped at 15 has done two whole passes, so startTime_ becomes
    // 14 and playing() turns false at 16.
    startTime_ += std::floor((Time::Now() - startTime_) / length) * length;
  }
  loop_ = loop;
  if (playing_) AudioOutput::Instance().SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioOutput& out = AudioOutput::Instance();
  if (playing_) out.SetGain(voice_, volume_);
  for (const OneShot& shot : oneShots_) out.SetGain(shot.key, shot.volume * volume_);
}

void AudioSource::DropEndedOneShots() {
  const double now = Time::Now();
  std::erase_if(oneShots_, [now](const OneShot& s) { return s.ends <= now; });
}

void AudioSource::OnActivated() {
  if (playAtStart_) Play();
}

void AudioSource::OnDeactivated() {
  Stop();
}

}  // namespace eng
