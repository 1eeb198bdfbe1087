// A text label rendered with Pango. It re-renders only when its text, font, size, dimensions or
// alignment change. The text colour is the node colour (glyphs are white and tinted).
#pragma once

#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
 public:
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                     Size dimensions = Size(),
                                     TextHAlign hAlign = TextHAlign::Left,
                                     TextVAlign vAlign = TextVAlign::Top);
  void setString(const std::string& text);
  const std::string& getString() const { return style_.text; }
  void setSystemFontName(const std::string& font);
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return style_.size; }
  void setDimensions(float width, float height);
  void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
  void setTextColor(Color4B c) { setColor(Color3B(c.r, c.g, c.b)); }
  int renderCount() const { return renders_; }

  Size getContentSizeNow();  // renders if needed, then the size
  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;

 private:
  void refresh();
  TextStyle style_;
  TexturePtr texture_;
  bool dirty_ = true;
  int renders_ = 0;
};

}  // namespace engine
