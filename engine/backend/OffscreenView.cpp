// The offscreen twin: an image (the design size unless a size is given) and no events of its
// own; tests and scripts inject input and advance time.
#include "engine/platform/View.h"

namespace engine {
namespace {

class OffscreenView : public View {
 public:
  OffscreenView(int w, int h) : firstW_(w), firstH_(h) { setPixelSize(0, 0); }
  BackendKind kind() const override { return BackendKind::Offscreen; }
  int pixelWidth() const override { return w_ > 0 ? w_ : int(design_.width); }
  int pixelHeight() const override { return h_ > 0 ? h_ : int(design_.height); }
  bool pollEvent(ViewEvent&) override { return false; }
  void present(const Image&, const PixelBox*, int) override {}
  void setPixelSize(int w, int h) override {
    bool given = w > 0 && h > 0;
    w_ = given ? w : firstW_;
    h_ = given ? h : firstH_;
  }

 private:
  int firstW_, firstH_;
  int w_ = 0, h_ = 0;  // 0: the design size
};

}  // namespace

std::unique_ptr<View> makeOffscreenView(const std::string&, int w, int h) {
  return std::make_unique<OffscreenView>(w, h);
}

}  // namespace engine
