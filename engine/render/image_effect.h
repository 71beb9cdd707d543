#pragma once
// A full-screen effect: a behaviour on a camera's object that receives the
// picture the camera drew and writes the picture shown in its place. Effects
// on one camera run in component order while enabled, each reading the
// previous one's output; the UI canvas is drawn afterwards, untouched.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/frame_buffer.h"

namespace eng {

class ImageEffect : public Behaviour {
 public:
  // `destination` has the source's size on entry; whatever it holds
  // afterwards is the frame. The default copies the source.
  virtual void ProcessImage(const FrameBuffer& source, FrameBuffer& destination);

  const char* TypeName() const override { return "ImageEffect"; }

 protected:
  ImageEffect() = default;
  ImageEffect(const ImageEffect& other) : Behaviour(other) {}
};

// Buffer operations for effects.
class ImageOps {
 public:
  // Copies `source` into `destination`, resizing it to match.
  static void CopyImage(const FrameBuffer& source, FrameBuffer& destination);
  // destination = destination + (source - destination) * weight per channel,
  // weight clamped to 0..1; sizes must match (otherwise a plain CopyImage).
  static void Blend(const FrameBuffer& source, FrameBuffer& destination, float weight);
};

// A pool of scratch buffers, so effects do not allocate a screen-sized
// buffer every frame. The caller owns a buffer until it gives it back.
class TemporaryBuffers {
 public:
  // A buffer of the size (contents undefined), reused from the pool when one fits.
  static std::unique_ptr<FrameBuffer> Get(int width, int height);
  static void Release(std::unique_ptr<FrameBuffer> buffer);
  // Drops every pooled buffer.
  static void Clear();
  static std::size_t PooledCount();
};

}  // namespace eng
