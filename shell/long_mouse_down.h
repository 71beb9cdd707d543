#pragma once
// Press-and-hold on a UI element (the battle HUD's boost button): a press
// that lasts MinLongDownCheckTime runs the begin call once, in the first frame
// at or after that time; every release runs the end call, also after a press
// too short to have begun a hold and also when the pointer is let go outside
// the element. Also home of the point-in-rectangle test PosIsInSize.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handler.h"

namespace aero {

class LongMouseDown : public eng::CopyableComponent<LongMouseDown, eng::Behaviour>,
                      public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "LongMouseDown";
  const char* TypeName() const override { return kTypeName; }

  using Callback = std::function<void()>;

  // Seconds a press must last before it counts as a hold ("MinLongDownCheckTime"
  // in templates).
  float MinLongDownCheckTime = 0.1f;
  // A pointer is down on the element.
  bool isDown = false;
  // Engine time (seconds) of the last pointer-down.
  double downTime = 0;
  // The begin call of the current hold is still due.
  bool isFirstLong = false;
  // Run once per hold; unset callbacks are skipped.
  Callback beginLongDownCall;
  // Run on every pointer-up.
  Callback endLongDownCall;

  // Replace the stored callback.
  void SetBeginLongDownCall(Callback call);
  void SetEndLongDownCall(Callback call);

  void OnPointerDown(const eng::PointerEvent& event) override;
  void OnPointerUp(const eng::PointerEvent& event) override;
  void OnFrame() override;

  // True when p lies in the rectangle of size s centred on the origin, bounds
  // included: -s.x/2 <= p.x <= s.x/2 and -s.y/2 <= p.y <= s.y/2.
  static bool PosIsInSize(eng::Vector2 p, eng::Vector2 s);
};

}  // namespace aero
