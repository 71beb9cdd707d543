#pragma once
// One row of the line page: the click handler of its "ChangeBtn", holding the
// row's line address and the list it belongs to. The list scope is shared by
// every row of one "SCGetLineInfoBack"; both hold weak handles only, so a
// row or a lobby gone meanwhile makes a click do nothing.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace aero {

class MainPanel;

struct LineListScope {
  // The parent of the template row; the shown rows are its active children.
  eng::Ref<eng::SceneObject> list;
  eng::Ref<MainPanel> panel;
};

class LineItem {
 public:
  explicit LineItem(std::shared_ptr<const LineListScope> scope) : scope_(std::move(scope)) {}

  std::string ip;
  int port = 0;

  // Locks the page, keeps the row's address as the chosen line and asks the
  // server for the change. A row without a usable address sends nothing.
  void OnChangeBtn() const;

 private:
  std::shared_ptr<const LineListScope> scope_;
};

}  // namespace aero
