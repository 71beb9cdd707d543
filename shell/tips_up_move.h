#pragma once
// The floating tip's own motion: placed at height 300 at its start call, it
// rests for 2 s, then at every fixed step rises (ever slower) and fades, and
// destroys itself once above topLimit, half the screen height plus half its own
// height over its parent's centre. Lives on the root of the template
// "TipPref", whose root carries the background image and has a child "Text".
#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace aero {

class TipsUpMove : public eng::CopyableComponent<TipsUpMove, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "TipsUpMove";
  const char* TypeName() const override { return kTypeName; }

  // Seconds the tip rests before it rises.
  static constexpr double kRestSeconds = 2.0;

  // Rise factor per second: the tip climbs topLimit * rate units a second;
  // falls towards 0.3 while rising.
  float rate = 0.5f;
  // Local height above which the tip is destroyed; set at the start call.
  float topLimit = 0;
  // Set kRestSeconds after the start call.
  bool isMoving = false;
  // Current colours of the background image and of the child "Text".
  eng::Color bgColor;
  eng::Color textColor;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  // Starts the rise (called by name, kRestSeconds after the start call).
  void StartMove();

  // Makes "TipsUpMove" usable in templates.
  static void Register();
};

}  // namespace aero
