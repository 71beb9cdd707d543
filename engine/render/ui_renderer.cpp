#include "engine/render/ui_renderer.h"

namespace eng {

void UiRenderer::Draw(const Scene&, FrameBuffer&) {}

}  // namespace eng
