// Software renderer: draws textured quads and filled rectangles into an Image.
// Both backends use it; the window backend only uploads the finished frame.
// Nothing is allocated per frame once the frame buffer exists.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer {
 public:
  // Starts a frame into `target`. designToPixel maps design units (y up, origin bottom-left)
  // to target pixels (y down, origin top-left).
  void beginFrame(Image& target, const Affine& designToPixel, Color4B clear);
  void endFrame();

  // Draws the texture rectangle `src` (texture pixels, top-left origin) onto the local quad
  // (0,0)-(src.width, src.height) in y-up units, placed by `toDesign`. `color` multiplies the
  // texels (r, g, b tint) and `color.a` is the opacity. Bilinear sampling when scaled or rotated.
  void drawTexture(const Texture& tex, const Rect& src, const Affine& toDesign, Color4B color);

  // Pixels are drawn when their centre maps inside `src`; an unscaled sprite at whole design
  // units (any quarter turn or mirror) copies texels 1:1, anything else samples bilinearly with
  // the edge texels of `src` repeated (never its neighbours in a sheet).

  // Fills the local rectangle with a straight-alpha colour.
  void fillRect(const Rect& local, const Affine& toDesign, Color4B color);

  // Clipping in design units, intersected with the enclosing clip. A pixel is inside when its
  // centre is. Pushes deeper than kMaxClipDepth are ignored (and still balanced by their pop).
  void pushClip(const Rect& designRect);
  void popClip();

  const Affine& designToPixel() const { return designToPixel_; }
  int drawCalls() const { return drawCalls_; }

 private:
  static constexpr int kMaxClipDepth = 32;
  struct ClipBox { int x0, y0, x1, y1; };  // pixels, half open
  Image* target_ = nullptr;
  Affine designToPixel_;
  ClipBox clip_{0, 0, 0, 0};
  ClipBox clipStack_[kMaxClipDepth];
  int clipDepth_ = 0;
  int clipOverflow_ = 0;  // pushes beyond kMaxClipDepth, ignored but balanced
  int drawCalls_ = 0;
};

}  // namespace engine
