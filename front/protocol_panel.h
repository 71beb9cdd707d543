#pragma once
// The user licence and service agreement, page by page (on the Panel layer):
// pages of 400 UTF-16 code units cut with no regard for lines, the indicator
// "n/N", the up and down buttons, and a tap on the full-screen "bg" closes
// it. Each showing starts at page 1. The text is assets/Agreement.txt.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_base.h"

namespace eng {
class UiText;
}  // namespace eng

namespace aero {

class ProtocolPanel;

// The agreement cut into pages, kept by the two page buttons' listeners.
class AgreementPages {
 public:
  std::vector<std::string> pages;  // UTF-8, one entry a page
  eng::Ref<ProtocolPanel> panel;

  void OnAgreementUpBtn();
  void OnAgreementDownBtn();
};

class ProtocolPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "ProtocolPanel";
  const char* TypeName() const override { return kTypeName; }
  static constexpr int kPageLength = 400;  // UTF-16 code units
  static constexpr const char* kAgreementFile = "Agreement.txt";

  // `text` (UTF-8) cut into pages of kPageLength UTF-16 code units, the last
  // one holding the rest; no empty page.
  static std::vector<std::string> Paginate(const std::string& text);
  // The agreement from the asset folder; empty (logged) when it is missing.
  static std::string LoadAgreement();

  eng::Ref<eng::SceneObject> skinRoot;
  eng::Ref<eng::UiText> pageNumberText;
  eng::Ref<eng::UiText> contentText;
  int fullPageCount = 0;
  int currentPage = 0;
  std::string agreementText;

  ProtocolPanel();

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;

  // Shows page `page` (from 1) of `pages`.
  void ShowPage(const AgreementPages& pages, int page);
};

}  // namespace aero
