#include "engine/ui/ui_text.h"

#include "engine/ui/ui_rect.h"

namespace eng {
namespace {
// Layouts built so far, by every text: each build's serial number.
unsigned long long layoutsBuilt = 0;
}  // namespace

UiText::UiText(const UiText& other)
    : CopyableComponent(other),
      text_(other.text_),
      fontSize_(other.fontSize_),
      align_(other.align_),
      wrap_(other.wrap_),
      outlineColor_(other.outlineColor_),
      outlineWidth_(other.outlineWidth_) {}

void UiText::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  cache_.reset();
}

void UiText::SetFontSize(int size) {
  size = size < 1 ? 1 : size;
  if (size == fontSize_) return;
  fontSize_ = size;
  cache_.reset();
}

void UiText::SetAlignment(TextAlign align) {
  if (align == align_) return;
  align_ = align;
  cache_.reset();
}

void UiText::SetWrap(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  cache_.reset();
}

float UiText::WrapWidth() const {
  const UiRect* r = rect();
  return wrap_ && r ? r->width() : 0.0f;
}

float UiText::preferredWidth() const {
  return PreferredTextWidth(text_, fontSize_);
}

float UiText::preferredHeight() const {
  return PreferredTextHeight(text_, fontSize_, WrapWidth());
}

const TextLayout& UiText::layout() const {
  const UiRect* r = rect();
  const unsigned version = r ? r->version() : 0;
  if (!cache_ || cache_->rect != r || cache_->rectVersion != version) {
    TextLayoutRequest request;
    request.fontSize = fontSize_;
    request.wrapWidth = WrapWidth();
    request.box = r ? r->localRect() : RectF{};
    request.align = align_;
    cache_ = Cache{TextLayout::Build(text_, request), r, version, ++layoutsBuilt};
  }
  return cache_->layout;
}

unsigned long long UiText::layoutSerial() const {
  layout();
  return cache_->serial;
}

}  // namespace eng
