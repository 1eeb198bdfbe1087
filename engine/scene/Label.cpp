/*
 * Turns a text and its style into a texture and draws that as one tinted rectangle. Each setter
 * compares against style_, sets dirty_ and calls refresh(), so the texture and the content size
 * already match the style when the setter returns.
 */
#include "engine/scene/Label.h"

#include "engine/render/Renderer.h"

namespace engine {

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                   Size dimensions, TextHAlign h, TextVAlign v) {
  auto* l = new Label();
  l->style_.text = text;
  l->style_.font = font;
  l->style_.size = size;
  l->style_.dimensions = dimensions;
  l->style_.hAlign = h;
  l->style_.vAlign = v;
  // dirty_ starts out true, so this call renders although no setter has run.
  l->refresh();
  l->autorelease();
  return l;
}

void Label::setString(const std::string& text) {
  if (text == style_.text) return;
  style_.text = text;
  dirty_ = true;
  refresh();
}

void Label::setSystemFontName(const std::string& font) {
  if (font == style_.font) return;
  style_.font = font;
  dirty_ = true;
  refresh();
}

void Label::setSystemFontSize(float size) {
  if (size == style_.size) return;
  style_.size = size;
  dirty_ = true;
  refresh();
}

void Label::setDimensions(float w, float h) {
  if (style_.dimensions == Size(w, h)) return;
  style_.dimensions = Size(w, h);
  dirty_ = true;
  refresh();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
  if (style_.hAlign == h && style_.vAlign == v) return;
  style_.hAlign = h;
  style_.vAlign = v;
  dirty_ = true;
  refresh();
}

// Rendering right away keeps the content size true as soon as the text is set, which layout
// code relies on (labels placed by their width).
void Label::refresh() {
  if (!dirty_) return;
  texture_ = renderText(style_);
  ++renders_;
  dirty_ = false;
  // When rendering gives no texture the label shrinks to zero size instead of keeping the old one.
  setContentSize(texture_ ? texture_->size() : Size());
  // setContentSize marks the node only if the size differs; a new text that renders to the same
  // size needs this call to be repainted.
  markChanged();
}

Size Label::getContentSizeNow() {
  refresh();
  return getContentSize();
}

void Label::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  if (!texture_ || opacity == 0 || style_.text.empty()) return;
  r.drawTexture(*texture_, Rect(0, 0, float(texture_->width()), float(texture_->height())), toWorld,
                Color4B(color, opacity));
}

}  // namespace engine
