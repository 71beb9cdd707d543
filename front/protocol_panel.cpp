/*
 * Shows a long text one page at a time. The constructor loads the text; each OnShowing cuts it
 * anew with Paginate and puts the result into a shared AgreementPages, which the listeners of both
 * page buttons hold and so keep alive. The buttons test their bounds against the panel's
 * currentPage and pass the neighbouring number to ShowPage, which writes the indicator and the
 * content. The text is turned into UTF-16 for cutting and back into UTF-8 for display.
 */
#include "front/protocol_panel.h"

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/render/image_codec.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

namespace aero {
namespace {

// UTF-8 to UTF-16; a malformed sequence gives U+FFFD for its first byte.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // The byte count is enough room: no UTF-8 sequence gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Stays -1 for a byte that cannot start a sequence: a continuation byte, or 0xF8 and above.
    int extra = -1;
    char32_t code = 0;
    if (lead < 0x80) {
      extra = 0, code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07;
    }
    // Tested before the loop, so that a sequence cut off by the end of the text is not read past
    // it.
    bool ok = extra >= 0 && i + size_t(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
      ok = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok || code > 0x10FFFF) {
      out.push_back(u'\uFFFD');
      // Just one byte is skipped, so a valid character right after a broken lead is still read.
      ++i;
      continue;
    }
    // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper bits 0x3D give
    // D83D and lower bits 0x200 give DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(char16_t(0xD800 + (code >> 10)));
      out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(char16_t(code));
    }
    i += size_t(extra) + 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(char(code));
  } else if (code < 0x800) {
    out.push_back(char(0xC0 | (code >> 6)));
    out.push_back(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+4E2D, for example, becomes E4 B8 AD.
    out.push_back(char(0xE0 | (code >> 12)));
    out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(char(0x80 | (code & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (code >> 18)));
    out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(char(0x80 | (code & 0x3F)));
  }
}

// UTF-16 to UTF-8; half a surrogate pair (a page cut through one) becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high half counts only with a low half behind it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, and the extra step skips the low half.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

void SetText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* widget = text.get()) widget->SetText(value);
}

eng::SceneObject* Child(eng::SceneObject& root, std::string_view path) {
  eng::SceneObject* found = root.Find(path);
  if (!found) eng::Log::Error("agreement: template has no \"" + std::string(path) + "\"");
  return found;
}

void OnClick(eng::SceneObject& root, std::string_view path, std::function<void()> listener) {
  eng::SceneObject* node = Child(root, path);
  if (eng::UiButton* button = node ? node->Get<eng::UiButton>() : nullptr) {
    button->AddClickListener(std::move(listener));
  }
}

}  // namespace

std::vector<std::string> ProtocolPanel::Paginate(const std::string& text) {
  const std::u16string units = ToUtf16(text);
  std::vector<std::string> pages;
  const size_t fullPages = units.size() / kPageLength;
  // One round more than the full pages picks up the rest: 1000 units give 400, 400 and 200. With
  // exactly 800 the third piece is empty and is dropped below.
  for (size_t i = 0; i <= fullPages; ++i) {
    const std::u16string_view piece =
        std::u16string_view(units).substr(i * kPageLength, kPageLength);
    if (!piece.empty()) pages.push_back(ToUtf8(piece));
  }
  return pages;
}

std::string ProtocolPanel::LoadAgreement() {
  const std::string path = eng::Paths::AssetFolder() + "/" + kAgreementFile;
  const auto bytes = eng::ReadFileBytes(path);
  if (!bytes) {
    eng::Log::Error("agreement: cannot read " + path);
    return {};
  }
  return std::string(bytes->begin(), bytes->end());
}

ProtocolPanel::ProtocolPanel() : agreementText(LoadAgreement()) {}

void ProtocolPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
}

void ProtocolPanel::OnShowing() {
  auto pages = std::make_shared<AgreementPages>();
  pages->panel = this;
  PanelBase::OnShowing();
  skinRoot = skin;
  eng::SceneObject* root = skinRoot.get();
  if (!root) return;
  eng::Ref<ProtocolPanel> self(this);
  OnClick(*root, "bg", [self] {
    if (ProtocolPanel* panel = self.get()) panel->Close();
  });
  if (eng::SceneObject* number = Child(*root, "Content/Number")) {
    pageNumberText = number->Get<eng::UiText>();
  }
  if (eng::SceneObject* content = Child(*root, "Content/NoticeContent/Text")) {
    contentText = content->Get<eng::UiText>();
  }
  fullPageCount = int(ToUtf16(agreementText).size() / kPageLength);
  pages->pages = Paginate(agreementText);
  OnClick(*root, "Content/UpBtn", [pages] { pages->OnAgreementUpBtn(); });
  OnClick(*root, "Content/DownBtn", [pages] { pages->OnAgreementDownBtn(); });
  // Comes last, because it writes through the two text references set above.
  ShowPage(*pages, 1);
}

void ProtocolPanel::OnClosing() {
  PanelBase::OnClosing();
}

void ProtocolPanel::ShowPage(const AgreementPages& pages, int page) {
  // Without an agreement text there is no page to be on.
  if (pages.pages.empty()) page = 0;
  currentPage = page;
  SetText(pageNumberText, std::to_string(page) + "/" + std::to_string(pages.pages.size()));
  // Page 0 wraps to the largest size_t, so the test below fails and the content is cleared while
  // the indicator reads "0/0".
  const size_t index = size_t(page - 1);
  SetText(contentText, index < pages.pages.size() ? pages.pages[index] : std::string());
}

void AgreementPages::OnAgreementUpBtn() {
  ProtocolPanel* shown = panel.get();
  if (!shown || shown->currentPage <= 1) return;
  shown->ShowPage(*this, shown->currentPage - 1);
}

void AgreementPages::OnAgreementDownBtn() {
  ProtocolPanel* shown = panel.get();
  // Without pages both sides are 0, so the button does nothing.
  if (!shown || shown->currentPage >= int(pages.size())) return;
  shown->ShowPage(*this, shown->currentPage + 1);
}

}  // namespace aero
