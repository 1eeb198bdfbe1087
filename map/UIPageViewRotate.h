// The level map's pager: pages form a ring, so dragging past the last page leads to the first
// and past the first to the last. The page in view rests in the middle with two pages on each
// side ready to slide in; pages narrower than the view rest centred in it. Every glide plays the
// page sound, a glide back to the same page included.
#pragma once

#include <functional>

#include "engine/ui/PageView.h"

class UIPageViewRotate : public engine::ui::PageView {
 public:
  static UIPageViewRotate* create();
  bool init() override;
  ~UIPageViewRotate() override;

  // Appends a page unless it is null or already here; its width becomes the ring's spacing.
  void addPage(engine::ui::Layout* page) override;
  // Makes index the current page at once: no glide, sound or event. Ignored out of range.
  void setPage(int index);
  // Glides to a page with the page sound. Ignored out of range.
  void scrollToPage(int index) override;
  // Arranges the ring around the current page (needs at least five pages).
  void rePosition();

  float pageWidth() const { return m_fPageWidth; }
  // Where the page in view rests: centred in the view.
  float restX() const { return (getContentSize().width - m_fPageWidth) / 2; }
  // The threshold of the last release (the custom one, or a third of the view).
  float scrollThreshold() const { return customScrollThreshold_; }

  // Told true when the pages leave their resting place (the first step of a drag or a glide)
  // and false when they are back at rest: a glide has ended with no finger on the pager.
  void setMotionCallback(std::function<void(bool moving)> cb) { m_motionCallback = std::move(cb); }
  bool isMoving() const { return m_bMoving; }

  static constexpr int kRingPages = 5;

 protected:
  UIPageViewRotate() = default;

  // The ring around the current page, which is clamped into range first. With fewer than five
  // pages there is no ring and the pages sit side by side as the plain pager puts them.
  void updateAllPagesPosition() override;
  void handleMoveLogic(engine::Touch* touch) override;
  void handleReleaseLogic(engine::Touch* touch) override;
  bool scrollPages(float touchOffset) override;
  void update(float dt) override;

 private:
  void setMoving(bool moving);

  float m_fPageWidth = 0;
  // The pages are off their resting place; a finger is dragging them.
  bool m_bMoving = false;
  bool m_bDragging = false;
  std::function<void(bool)> m_motionCallback;
};
