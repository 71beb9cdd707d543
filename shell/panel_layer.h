#pragma once
// The canvas layers a panel's template copy can sit under. Each value's name is
// also the name of a direct child of the canvas.
#include <array>
#include <string_view>

namespace aero {

enum class PanelLayer {
  Panel = 0,  // ordinary screens
  Tips = 1,   // the message box
  Tip = 2,    // no panel of the client uses it
};

inline constexpr std::array<PanelLayer, 3> kPanelLayers = {PanelLayer::Panel, PanelLayer::Tips,
                                                           PanelLayer::Tip};

constexpr std::string_view PanelLayerName(PanelLayer layer) {
  switch (layer) {
    case PanelLayer::Panel:
      return "Panel";
    case PanelLayer::Tips:
      return "Tips";
    case PanelLayer::Tip:
      return "Tip";
  }
  return "";
}

}  // namespace aero
