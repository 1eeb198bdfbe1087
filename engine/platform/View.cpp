#include "engine/platform/View.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>

namespace engine {

namespace {
BackendKind g_kind = BackendKind::Sdl;
int g_winW = 480, g_winH = 800;
SurfaceAttributes g_attrs;
}  // namespace

std::unique_ptr<View> makeOffscreenView(const std::string& title);
std::unique_ptr<View> makeSdlView(const std::string& title, int w, int h, const SurfaceAttributes& a);

std::unique_ptr<View> View::create(const std::string& title) {
  if (g_kind == BackendKind::Offscreen) return makeOffscreenView(title);
  auto v = makeSdlView(title, g_winW, g_winH, g_attrs);
  // No display: fall back to the offscreen twin rather than dying, and say why nothing shows.
  if (!v) {
    std::fprintf(stderr, "%s: no window could be opened (%s); running offscreen\n", program_invocation_short_name,
                 SDL_GetError());
    return makeOffscreenView(title);
  }
  return v;
}

void View::setBackendKind(BackendKind kind) { g_kind = kind; }
BackendKind View::backendKind() { return g_kind; }
void View::setWindowSize(int w, int h) { g_winW = w; g_winH = h; }
void View::setSurfaceAttributes(const SurfaceAttributes& a) { g_attrs = a; }
const SurfaceAttributes& View::surfaceAttributes() { return g_attrs; }

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
  design_ = Size(w, h);
  policy_ = p;
}

// Exact fit: the whole design area is visible, stretched independently in x and y.
Size View::getVisibleSize() const { return design_; }
Vec2 View::getVisibleOrigin() const { return Vec2(0, 0); }

Affine View::designToPixel() const {
  float sx = float(pixelWidth()) / design_.width;
  float sy = float(pixelHeight()) / design_.height;
  // Flip y: design y up from the bottom, pixels down from the top.
  Affine t;
  t.a = sx;
  t.d = -sy;
  t.ty = float(pixelHeight());
  return t;
}

Vec2 View::pixelToDesign(float px, float py) const {
  return Vec2(px * design_.width / float(pixelWidth()),
              (float(pixelHeight()) - py) * design_.height / float(pixelHeight()));
}

}  // namespace engine
