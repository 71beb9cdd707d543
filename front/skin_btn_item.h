#pragma once
// The listener of one paint button ("SkinBtn" + number): asks the server to
// unlock that paint. The captions change with the next paint list.
namespace aero {

class SkinBtnItem {
 public:
  explicit SkinBtnItem(int skinIndex) : skinIndex_(skinIndex) {}
  int skinIndex() const { return skinIndex_; }
  void OnSkinBtn() const;

 private:
  int skinIndex_ = 0;
};

}  // namespace aero
