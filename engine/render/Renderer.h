// Software renderer: draws textured quads and filled rectangles into an Image.
// Both backends use it; the window backend only uploads the finished frame.
// Nothing is allocated per frame: scratch memory grows only when a larger target or sprite than
// ever before appears, so after the first frame of a screen the loop allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// One draw as it reaches the pixels: what a frame composites, for measuring it against other
// compositors. `texture` null is a solid fill of `local`.
struct DrawRecord {
  const Texture* texture;
  Rect src;            // texels, or the filled local rectangle
  Affine toPixel;      // texel space (or local space) to frame pixels
  Color4B color;
  int x0, y0, x1, y1;  // pixels it may touch, clipped
};

class Renderer {
 public:
  // While measuring, also lists every draw (null: none). For benchmarks.
  void setRecording(std::vector<DrawRecord>* out) { recording_ = out; }
  // Starts a frame into `target`. designToPixel maps design units (y up, origin bottom-left)
  // to target pixels (y down, origin top-left).
  void beginFrame(Image& target, const Affine& designToPixel, Color4B clear);
  // Starts drawing into `target` inside `clip` only (pixels, intersected with the target),
  // without clearing. What lands on a pixel does not depend on the clip: drawing a frame in
  // pieces gives the same pixels as drawing it whole.
  void beginClipped(Image& target, const Affine& designToPixel, const PixelBox& clip);
  void endFrame();
  // Sizes the scratch memory for targets up to `width` pixels across (beginFrame does it too).
  void reserve(int width);
  // Fills `box` (pixels) with an opaque colour, ignoring the clip.
  void clearBox(const PixelBox& box, Color4B color);

  // Measuring: draws change nothing and only add the pixels they would touch (within the clip)
  // to a box, which takeMeasured() hands over and empties. The target gives the size only.
  // Nodes visited while measuring record their damage (Node::visit); `everything` makes every
  // node count as changed.
  void setMeasuring(bool on, bool everything = false) {
    measuring_ = on;
    measured_ = PixelBox{};
    changedDepth_ = on && everything ? 1 : 0;
  }
  bool isMeasuring() const { return measuring_; }
  PixelBox takeMeasured() {
    PixelBox b = measured_;
    measured_ = PixelBox{};
    return b;
  }
  void addMeasured(const PixelBox& b) { addMeasured(b.x0, b.y0, b.x1, b.y1); }
  // While measuring: inside a node that changed (its whole subtree is measured again).
  bool insideChange() const { return changedDepth_ > 0; }
  void enterChange() { ++changedDepth_; }
  void leaveChange() { --changedDepth_; }
  // Drawing a damaged frame: nodes whose last measured pixels miss the clip skip their draw().
  void setCulling(bool on) { culling_ = on; }
  bool culls(const PixelBox& drawn) const {
    return culling_ && !(drawn.x0 < clip_.x1 && clip_.x0 < drawn.x1 && drawn.y0 < clip_.y1 && clip_.y0 < drawn.y1);
  }

  // Draws the texture rectangle `src` (texture pixels, top-left origin) onto the local quad
  // (0,0)-(src.width, src.height) in y-up units, placed by `toDesign`. `color` multiplies the
  // texels (r, g, b tint) and `color.a` is the opacity. Texture row 0 is at local y = h.
  // Pixels are drawn when their centre maps inside `src`; an unscaled sprite at whole design
  // units (any quarter turn or mirror) copies texels 1:1, anything else samples bilinearly with
  // the edge texels of `src` repeated (never its neighbours in a sheet).
  void drawTexture(const Texture& tex, const Rect& src, const Affine& toDesign, Color4B color);
  // The same, with the sprite's edges moved to the nearest whole pixels (at least one pixel
  // across) when it is axis aligned: thin lines come out the same thickness wherever they lie.
  void drawTextureSnapped(const Texture& tex, const Rect& src, const Affine& toDesign, Color4B color);

  // Fills the local rectangle with a straight-alpha colour.
  void fillRect(const Rect& local, const Affine& toDesign, Color4B color);

  // Clipping in design units, intersected with the enclosing clip. A pixel is inside when its
  // centre is. Pushes deeper than kMaxClipDepth are ignored (and still balanced by their pop).
  void pushClip(const Rect& designRect);
  void popClip();

  const Affine& designToPixel() const { return designToPixel_; }
  // 256-bit vector code is used when the processor has it; tests switch it off to check the
  // baseline code on the same machine. Process-wide.
  static void setWideVectorsEnabled(bool on);
  // Draws of this frame that reached at least the bounding box of a pixel.
  int drawCalls() const { return drawCalls_; }

 private:
  // Scaled sprites whose rows follow one texture axis (any quarter turn): filtered line by line.
  // Returns false when the transform is not of that kind.
  void drawTexels(const Texture& tex, const Rect& src, Affine texelToPixel, Color4B color);
  void addMeasured(int x0, int y0, int x1, int y1);
  bool drawSeparable(const Image& img, const Affine& pixelToTexel, const float src[4], int bx0,
                     int by0, int bx1, int by1, Color4B color);

  static constexpr int kMaxClipDepth = 32;
  struct ClipBox { int x0, y0, x1, y1; };  // pixels, half open
  Image* target_ = nullptr;
  Affine designToPixel_;
  ClipBox clip_{0, 0, 0, 0};
  ClipBox clipStack_[kMaxClipDepth];
  int clipDepth_ = 0;
  int clipOverflow_ = 0;  // pushes beyond kMaxClipDepth, ignored but balanced
  int drawCalls_ = 0;
  bool measuring_ = false;
  std::vector<DrawRecord>* recording_ = nullptr;
  bool culling_ = false;
  int changedDepth_ = 0;
  PixelBox measured_;
  // Scratch of drawSeparable, grown to the largest sprite and frame seen, never per frame.
  std::vector<uint16_t> line_;           // one source line filtered across, 4 lanes per texel
  std::vector<int32_t> columnTexel_;     // per pixel column: texel index along the line
  std::vector<uint16_t> columnWeights_;  // per pixel column: 8 lanes, weights of both taps
};

}  // namespace engine
