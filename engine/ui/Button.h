// A push button: normal, pressed and disabled pictures (files or sheet frames), an optional
// title label on top, and an optional zoom while pressed. The button takes the normal picture's
// size unless given a size of its own (the pictures are then stretched, or nine-sliced when
// scale-9 is on). A missing pressed picture shows the normal one; a missing disabled picture
// shows the normal one greyed.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "",
                        TextureResType type = TextureResType::Local);
  bool init() override;
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
            TextureResType type);
  ~Button() override;

  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type = TextureResType::Local);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
  bool hasNormalPicture() const { return normalLoaded_; }
  bool hasPressedPicture() const { return pressedLoaded_; }
  bool hasDisabledPicture() const { return disabledLoaded_; }

  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9Enabled_; }
  // Stretchable centre in picture pixels from the top-left (see Scale9Sprite).
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return capInsets_; }

  // A size of its own; the pictures follow it.
  void setContentSize(Size s) override;
  // true (the default until setContentSize): the button takes its normal picture's size.
  void ignoreContentAdaptWithSize(bool ignore);

  // Zooms the pictures and title by 1 + zoom scale over 0.05 s while pressed.
  void setPressedActionEnabled(bool on) { pressedActionEnabled_ = on; }
  bool isPressedActionEnabled() const { return pressedActionEnabled_; }
  void setZoomScale(float scale) { zoomScale_ = scale; }
  float getZoomScale() const { return zoomScale_; }
  // Current zoom of the pictures, 1 at rest.
  float getCurrentZoom() const;

  // Title: a system-font label centred on the button, created on first use.
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(Color3B color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleFontName(const std::string& font);
  const std::string& getTitleFontName() const { return titleFont_; }
  Label* getTitleLabel();

  // The picture nodes (Sprite, or Scale9Sprite with scale-9 on), for inspection.
  Node* getRendererNormal() const { return normal_; }
  Node* getRendererClicked() const { return pressed_; }
  Node* getRendererDisabled() const { return disabled_; }

  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;
  void update(float dt) override;

 protected:
  Button() = default;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;

 private:
  struct Source {
    std::string name;
    TextureResType type = TextureResType::Local;
  };
  Node* makeRenderer(const Source& src, bool* loaded) const;
  void replaceRenderer(Node*& slot, Node* fresh);
  void rebuildRenderers();
  void adaptSize();
  void layoutRenderers(float zoom);
  void showState();
  void zoomTo(float target, bool animate);

  Source normalSrc_, pressedSrc_, disabledSrc_;
  Node* normal_ = nullptr;
  Node* pressed_ = nullptr;
  Node* disabled_ = nullptr;
  Label* title_ = nullptr;
  std::string titleFont_ = "Arial";
  bool normalLoaded_ = false, pressedLoaded_ = false, disabledLoaded_ = false;
  bool scale9Enabled_ = false;
  Rect capInsets_;
  bool ignoreSize_ = true;
  bool adapting_ = false;
  bool pressedActionEnabled_ = false;
  float zoomScale_ = 0.1f;
  // The zoom runs on the director's clock and is applied when drawn, so no timer is involved.
  float zoomFrom_ = 0, zoomTarget_ = 0;
  double zoomStart_ = -1;
};

}  // namespace engine::ui
