// The surface the game draws on: a window (sdl backend) or an image (offscreen backend).
// Both get the same frame from the software renderer; the window only uploads and shows it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

enum class BackendKind { Sdl, Offscreen };

// What the backend reports to the frame loop.
struct ViewEvent {
  enum class Type { None, Quit, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Background, Foreground, Resized };
  Type type = Type::None;
  Vec2 point;      // design units
  int key = 0;     // engine::KeyCode as int
};

class View {
 public:
  // Creates a view of the process-wide backend kind (see setBackendKind).
  static std::unique_ptr<View> create(const std::string& title);
  static void setBackendKind(BackendKind kind);
  static BackendKind backendKind();
  static void setWindowSize(int w, int h);  // sdl backend's initial window, default 480 x 800
  static void setSurfaceAttributes(const SurfaceAttributes& a);
  static const SurfaceAttributes& surfaceAttributes();

  virtual ~View() = default;
  virtual BackendKind kind() const = 0;
  // Size of the frame buffer in pixels.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Next pending event, false when none. The offscreen view never has any of its own.
  virtual bool pollEvent(ViewEvent& out) = 0;
  // Waits up to `ms` for an event (the loop idles with this while animation is stopped).
  virtual void waitEvent(int ms) {}
  virtual void present(const Image& frame) = 0;
  virtual void setTitle(const std::string& title) {}

  // Design resolution and its mapping to pixels.
  void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
  Size getDesignResolutionSize() const { return design_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Affine designToPixel() const;
  Vec2 pixelToDesign(float px, float py) const;

 protected:
  Size design_{480, 800};
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
