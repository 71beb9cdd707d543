#pragma once
// Makes the computer pilot's and the radar's component types known to
// templates ({"type": "AiControl"}, {"type": "Radio"}). Idempotent.
namespace aero {

void RegisterAiTypes();

}  // namespace aero
