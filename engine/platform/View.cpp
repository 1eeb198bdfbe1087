#include "engine/platform/View.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
BackendKind g_kind = BackendKind::Sdl;
int g_winW = 480, g_winH = 800;
int g_frameW = 0, g_frameH = 0;
SurfaceAttributes g_attrs;
}  // namespace

std::unique_ptr<View> makeOffscreenView(const std::string& title, int w, int h);
std::unique_ptr<View> makeSdlView(const std::string& title, int w, int h, const SurfaceAttributes& a);

std::unique_ptr<View> View::create(const std::string& title) {
  if (g_kind == BackendKind::Offscreen) return makeOffscreenView(title, g_frameW, g_frameH);
  auto v = makeSdlView(title, g_frameW > 0 ? g_frameW : g_winW, g_frameH > 0 ? g_frameH : g_winH, g_attrs);
  // No display: fall back to the offscreen twin rather than dying, and say why nothing shows.
  if (!v) {
    std::fprintf(stderr, "%s: no window could be opened (%s); running offscreen\n", program_invocation_short_name,
                 SDL_GetError());
    return makeOffscreenView(title, g_frameW, g_frameH);
  }
  return v;
}

void View::setBackendKind(BackendKind kind) { g_kind = kind; }
BackendKind View::backendKind() { return g_kind; }
void View::setWindowSize(int w, int h) { g_winW = w; g_winH = h; }
void View::setFrameSize(int w, int h) {
  g_frameW = w > 0 && h > 0 ? w : 0;
  g_frameH = w > 0 && h > 0 ? h : 0;
}
void View::setSurfaceAttributes(const SurfaceAttributes& a) { g_attrs = a; }
const SurfaceAttributes& View::surfaceAttributes() { return g_attrs; }

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
  design_ = Size(w, h);
  policy_ = p;
}

// The visible area is the whole design area under every policy: ShowAll adds bars around it,
// it never crops.
Size View::getVisibleSize() const { return design_; }
Vec2 View::getVisibleOrigin() const { return Vec2(0, 0); }

PixelBox View::designArea() const {
  const int w = pixelWidth(), h = pixelHeight();
  if (policy_ == ResolutionPolicy::ExactFit || design_.width <= 0 || design_.height <= 0) return {0, 0, w, h};
  // Whole pixels, so that the picture is as crisp as the window allows and the bars are even.
  const double s = std::min(double(w) / design_.width, double(h) / design_.height);
  const int aw = std::clamp(int(std::lround(design_.width * s)), 1, std::max(w, 1));
  const int ah = std::clamp(int(std::lround(design_.height * s)), 1, std::max(h, 1));
  const int x0 = (w - aw) / 2, y0 = (h - ah) / 2;
  return {x0, y0, x0 + aw, y0 + ah};
}

Affine View::designToPixel() const {
  const PixelBox area = designArea();
  // Flip y: design y up from the bottom, pixels down from the top.
  Affine t;
  t.a = float(area.x1 - area.x0) / design_.width;
  t.d = -float(area.y1 - area.y0) / design_.height;
  t.tx = float(area.x0);
  t.ty = float(area.y1);
  return t;
}

Vec2 View::pixelToDesign(float px, float py) const {
  const PixelBox area = designArea();
  return Vec2((px - float(area.x0)) * design_.width / float(area.x1 - area.x0),
              (float(area.y1) - py) * design_.height / float(area.y1 - area.y0));
}

}  // namespace engine
