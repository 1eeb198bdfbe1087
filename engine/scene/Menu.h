// Menus of buttons. A menu claims a touch that starts on one of its enabled, visible items,
// shows that item pressed while the finger stays on it, and activates it when the finger lifts
// over it; leaving the item cancels. Each item has one callback.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/Event.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref*)>;
  static MenuItem* create(Callback cb);
  bool initWithCallback(Callback cb);

  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(Callback cb) { callback_ = std::move(cb); }
  // Touch area in world space.
  Rect rect() const;

 protected:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

// Two pictures (normal, pressed) and an optional disabled one; the item takes the normal
// picture's size. The pictures become children of the item.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Callback cb);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback cb);
  bool initWithSprites(Node* normal, Node* selected, Node* disabled, Callback cb);
  void selected() override;
  void unselected() override;
  void setEnabled(bool on) override;
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_img_; }
  Node* getDisabledImage() const { return disabled_; }
  void setNormalImage(Node* n);
  void setSelectedImage(Node* n);

 private:
  void updateImages();
  Node* normal_ = nullptr;
  Node* selected_img_ = nullptr;
  Node* disabled_ = nullptr;
};

// The same from picture files or sheet frames.
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback cb);
  static MenuItemImage* createWithFrames(const std::string& normalFrame,
                                         const std::string& selectedFrame, Callback cb);
};

class Menu : public Node {
 public:
  static Menu* create();
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  template <typename... I>
  static Menu* create(MenuItem* first, I*... rest) {
    return createWithArray(std::vector<MenuItem*>{first, rest...});
  }
  bool initWithArray(const std::vector<MenuItem*>& items);
  ~Menu() override;

  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);
  MenuItem* selectedItem() const { return selected_; }
  // The enabled, visible item a touch at this world point would press, or null.
  MenuItem* itemAt(Vec2 world) const { return itemForTouch(world); }

  void onEnter() override;
  void onExit() override;
  void removeChild(Node* child, bool cleanup = true) override;

 private:
  MenuItem* itemForTouch(Vec2 world) const;
  bool touchBegan(Touch* t);
  void touchMoved(Touch* t);
  void touchEnded(Touch* t);
  void touchCancelled(Touch* t);

  EventListenerTouchOneByOne* listener_ = nullptr;
  MenuItem* selected_ = nullptr;
  bool enabled_ = true;
  bool tracking_ = false;
};

}  // namespace engine
