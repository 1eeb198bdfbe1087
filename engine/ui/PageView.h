// A horizontal pager of Layout pages. Pages sit side by side, one view width apart, the current
// one at x = 0. A drag moves every page with the finger (clamped at the first and last page);
// on release the pager glides in 0.2 s to the next page when the current page has moved left
// by the scroll threshold, to the previous one when it has moved right by it, else back to the
// current page. When a glide ends the pager fires its Turning event, also when it came back to
// the same page.
//
// The stages are virtual so that a pager with another arrangement (a ring of pages, say) can
// replace them: addPage, scrollToPage, doLayout, updateAllPagesPosition, handleMoveLogic,
// handleReleaseLogic, scrollPages and the touch handlers. Their state is protected for the same
// reason. A subclass that replaces a touch handler calls Layout's version for the widget part
// (highlight, callbacks), not PageView's, which would move the pages a second time.
//
// Touches that start on a child widget (a button on a page) are handed up through
// interceptTouchEvent: once the finger has moved 5 units sideways the pager takes the drag over
// and the child's release becomes a cancel; isInterceptTouch_ is set meanwhile so that the
// pager's own handlers leave that touch alone.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

class PageView : public Layout {
 public:
  enum class EventType { Turning };
  enum class TouchDirection { Left, Right };
  using EventCallback = std::function<void(Ref* sender, EventType type)>;

  static PageView* create();
  bool init() override;
  ~PageView() override;

  // Pages. A null page or one already in the pager is ignored; the pager keeps a reference.
  virtual void addPage(Layout* page);
  void insertPage(Layout* page, int index);  // index past the end appends
  void removePage(Layout* page);
  void removePageAtIndex(int index);
  void removeAllPages();
  int getPageCount() const { return int(pages_.size()); }
  Layout* getPage(int index) const;
  const std::vector<Layout*>& getPages() const { return pages_; }

  // Glides to a page; ignored outside 0 .. count - 1.
  virtual void scrollToPage(int index);
  // Jumps to a page without glide or event; ignored outside 0 .. count - 1.
  void setCurPageIndex(int index);
  int getCurPageIndex() const { return curPageIndex_; }
  bool isAutoScrolling() const { return isAutoScrolling_; }

  void addEventListener(EventCallback cb) { eventCallback_ = std::move(cb); }

  // The distance the current page must travel before a release turns it; by default half the
  // view width, recomputed on every release.
  void setCustomScrollThreshold(float threshold);
  float getCustomScrollThreshold() const { return customScrollThreshold_; }
  void setUsingCustomScrollThreshold(bool on) { usingCustomScrollThreshold_ = on; }
  bool isUsingCustomScrollThreshold() const { return usingCustomScrollThreshold_; }

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  void setContentSize(Size s) override;
  void onEnter() override;
  void onExit() override;
  // Runs the glide.
  void update(float dt) override;

 protected:
  PageView() = default;

  enum class AutoScrollDirection { Left, Right };

  // Pages sized to the view, placed, boundary pages found; then the dirty flag is cleared.
  void doLayout() override;
  // Places page i at x = (i - current) * view width, y = 0; clamps the current index first.
  virtual void updateAllPagesPosition();
  void updateAllPagesSize();
  // The first and last pages, which bound the drag.
  void updateBoundaryPages();
  float getPositionXByIndex(int index) const;
  // Records the direction of the move and scrolls the pages by the finger's horizontal step.
  virtual void handleMoveLogic(Touch* touch);
  // Picks the page to glide to from the current page's x and the threshold.
  virtual void handleReleaseLogic(Touch* touch);
  // Moves every page by `touchOffset`, stopping the first page at the left edge and the last at
  // the right edge; false when it had to stop (or there is nothing to move).
  virtual bool scrollPages(float touchOffset);
  void movePages(float offset);
  // One step of the glide; fires the Turning event when it ends.
  void autoScroll(float dt);
  void pageTurningEvent();
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

  int curPageIndex_ = 0;
  std::vector<Layout*> pages_;
  TouchDirection touchMoveDirection_ = TouchDirection::Left;
  Widget* leftBoundaryChild_ = nullptr;
  Widget* rightBoundaryChild_ = nullptr;
  float leftBoundary_ = 0;
  float rightBoundary_ = 0;
  // Glide: the distance still to go (signed), its speed, direction and whether it runs.
  bool isAutoScrolling_ = false;
  float autoScrollDistance_ = 0;
  float autoScrollSpeed_ = 0;
  AutoScrollDirection autoScrollDirection_ = AutoScrollDirection::Left;
  float customScrollThreshold_ = 0;
  bool usingCustomScrollThreshold_ = false;
  // How far a child's touch must move across before the pager takes it over.
  float childFocusCancelOffset_ = 5;
  EventCallback eventCallback_;
};

}  // namespace engine::ui
