#include "front/login_panel.h"

namespace aero {

void LoginPanel::Init(const PanelArgs& /*args*/) {
  layer = PanelLayer::Panel;
  instance = this;
}

}  // namespace aero
