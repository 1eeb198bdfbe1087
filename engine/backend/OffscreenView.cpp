// The offscreen twin: a 480 x 800 image and no events of its own; tests and scripts inject input
// and advance time.
#include "engine/platform/View.h"

namespace engine {
namespace {

class OffscreenView : public View {
 public:
  BackendKind kind() const override { return BackendKind::Offscreen; }
  int pixelWidth() const override { return int(design_.width); }
  int pixelHeight() const override { return int(design_.height); }
  bool pollEvent(ViewEvent&) override { return false; }
  void present(const Image&) override {}
};

}  // namespace

std::unique_ptr<View> makeOffscreenView(const std::string&) { return std::make_unique<OffscreenView>(); }

}  // namespace engine
