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

// ExactFit stretches the design area over the whole frame (x and y scaled independently), as the
// phone does. ShowAll keeps the design's proportions: the largest such rectangle inside the
// frame, centred on whole pixels, with dark bars around it (a desktop window of any shape).
// NoBorder is taken as ShowAll.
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
  // The first size of both backends (--size): the window's, and the offscreen image's, which
  // otherwise has the design size. 0 x 0 returns to those defaults.
  static void setFrameSize(int w, int h);
  // The smallest window the sdl backend lets the player make.
  static constexpr int kMinWindowWidth = 240, kMinWindowHeight = 400;
  static void setSurfaceAttributes(const SurfaceAttributes& a);
  static const SurfaceAttributes& surfaceAttributes();

  virtual ~View() = default;
  virtual BackendKind kind() const = 0;
  // Size of the frame buffer in pixels.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Next pending event, false when none. The offscreen view never has any of its own.
  virtual bool pollEvent(ViewEvent& out) = 0;
  // Waits up to `ms` for an event (the loop sleeps in it while nothing changes); true when one
  // is there (input, or a wake from another thread).
  virtual bool waitEvent(int ms) { return false; }
  // Shows the frame. `changed` lists the pixel boxes that differ from the last frame shown
  // (count 0 with a null list: all of it).
  virtual void present(const Image& frame, const PixelBox* changed = nullptr, int count = 0) = 0;
  // Gives the frame a new pixel size (the offscreen image; a window is resized by its player).
  // 0 x 0: the first size again.
  virtual void setPixelSize(int w, int h) {}
  // Safe from any thread: ends a waitEvent early (work for the main thread has arrived).
  virtual void wake() {}
  virtual void setTitle(const std::string& title) {}

  // Design resolution and its mapping to pixels.
  void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
  Size getDesignResolutionSize() const { return design_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Affine designToPixel() const;
  Vec2 pixelToDesign(float px, float py) const;
  // The pixels the design area covers; outside it (ShowAll's bars) nothing is drawn.
  PixelBox designArea() const;

 protected:
  Size design_{480, 800};
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
