/*
 * Lays pages side by side, one view width apart, and turns them by drag or glide. curPageIndex_
 * names the page that rests at x = 0; during a drag or glide the real positions differ from that.
 * Touches arrive through the view's own handlers or, when a child widget holds them, through
 * interceptTouchEvent(), and both feed handleMoveLogic() and handleReleaseLogic(). A release calls
 * scrollToPage(), which only sets up the glide; update() then moves the pages and fires the
 * turning event at the end.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr float kGlideTime = 0.2f;  // seconds for any glide, whatever its distance
}

PageView* PageView::create() {
  auto* p = new PageView();
  if (!p->init()) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

bool PageView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  setTouchEnabled(true);
  return true;
}

PageView::~PageView() {
  for (Layout* p : pages_) p->release();
}

void PageView::onEnter() {
  Layout::onEnter();
  scheduleUpdate();
}

void PageView::onExit() {
  unscheduleUpdate();
  Layout::onExit();
}

void PageView::setContentSize(Size s) {
  Layout::setContentSize(s);
  leftBoundary_ = 0;
  rightBoundary_ = s.width;
}

// Each listed page is retained on top of being a child; removal and the destructor release it.
// Null, a page already listed or one with another parent is ignored, and a page that is already a
// child here is listed without being added again.
void PageView::addPage(Layout* page) {
  if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  if (page->getParent() && page->getParent() != this) return;
  if (!page->getParent()) addChild(page);
  pages_.push_back(page);
  page->retain();
  doLayoutDirty_ = true;
  markChanged();
}

// An index at or past the count appends; a negative one does nothing.
void PageView::insertPage(Layout* page, int index) {
  if (index < 0 || index >= getPageCount()) {
    if (index >= getPageCount()) addPage(page);
    return;
  }
  if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  if (page->getParent() && page->getParent() != this) return;
  if (!page->getParent()) addChild(page);
  pages_.insert(pages_.begin() + index, page);
  page->retain();
  // The page in view stays in view.
  if (index <= curPageIndex_) ++curPageIndex_;
  doLayoutDirty_ = true;
  markChanged();
}

void PageView::removePage(Layout* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  int index = int(it - pages_.begin());
  pages_.erase(it);
  // The boundary pointers hold no reference, so they are dropped before the page may be freed and
  // set anew below.
  if (page == leftBoundaryChild_ || page == rightBoundaryChild_) leftBoundaryChild_ = rightBoundaryChild_ = nullptr;
  removeChild(page);
  page->release();
  // With page 2 in view, removing page 0 makes it page 1. Removing the page in view keeps the
  // index, so the next page takes its place.
  if (index < curPageIndex_) --curPageIndex_;
  doLayoutDirty_ = true;
  markChanged();
  updateBoundaryPages();
}

void PageView::removePageAtIndex(int index) {
  if (index >= 0 && index < getPageCount()) removePage(pages_[index]);
}

void PageView::removeAllPages() {
  std::vector<Layout*> old;
  old.swap(pages_);
  leftBoundaryChild_ = rightBoundaryChild_ = nullptr;
  for (Layout* p : old) {
    removeChild(p);
    p->release();
  }
  curPageIndex_ = 0;
  isAutoScrolling_ = false;
  doLayoutDirty_ = true;
  markChanged();
}

Layout* PageView::getPage(int index) const {
  return index >= 0 && index < getPageCount() ? pages_[index] : nullptr;
}

void PageView::setCustomScrollThreshold(float threshold) {
  customScrollThreshold_ = threshold;
  usingCustomScrollThreshold_ = true;
}

// Jumps without a glide or a turning event, and drops a glide under way.
void PageView::setCurPageIndex(int index) {
  if (index < 0 || index >= getPageCount()) return;
  curPageIndex_ = index;
  isAutoScrolling_ = false;
  forceDoLayout();
}

// The index changes at once, before the pages move. At a width of 300 with page 0 in view, page 2
// stands at x = 600: distance -600, speed 3000 units a second, direction Left. A target already at
// 0 gives an empty glide, which still ends in the turning event.
void PageView::scrollToPage(int index) {
  if (index < 0 || index >= getPageCount()) return;
  if (doLayoutDirty_) doLayout();
  curPageIndex_ = index;
  autoScrollDistance_ = -pages_[index]->getPositionX();
  autoScrollSpeed_ = std::fabs(autoScrollDistance_) / kGlideTime;
  autoScrollDirection_ = autoScrollDistance_ > 0 ? AutoScrollDirection::Right : AutoScrollDirection::Left;
  isAutoScrolling_ = true;
}

void PageView::doLayout() {
  if (!doLayoutDirty_) return;
  updateAllPagesPosition();
  updateAllPagesSize();
  updateBoundaryPages();
  doLayoutDirty_ = false;
}

void PageView::updateAllPagesPosition() {
  int count = getPageCount();
  if (count <= 0) {
    curPageIndex_ = 0;
    return;
  }
  if (curPageIndex_ >= count) curPageIndex_ = count - 1;
  if (curPageIndex_ < 0) curPageIndex_ = 0;
  float width = getContentSize().width;
  // With a width of 300 and page 1 in view, three pages stand at -300, 0 and 300.
  for (int i = 0; i < count; ++i) pages_[i]->setPosition(Vec2((i - curPageIndex_) * width, 0));
}

void PageView::updateAllPagesSize() {
  Size s = getContentSize();
  for (Layout* p : pages_) p->setContentSize(s);
}

void PageView::updateBoundaryPages() {
  if (pages_.empty()) {
    leftBoundaryChild_ = rightBoundaryChild_ = nullptr;
    return;
  }
  leftBoundaryChild_ = pages_.front();
  rightBoundaryChild_ = pages_.back();
}

float PageView::getPositionXByIndex(int index) const {
  return (index - curPageIndex_) * getContentSize().width;
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
  if (doLayoutDirty_) doLayout();
  return Layout::onTouchBegan(touch, event);
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
  Layout::onTouchMoved(touch, event);
  // While a child hands its touch up, interceptTouchEvent() moves the pages; acting here too would
  // count a move twice.
  if (!isInterceptTouch_) handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
  Layout::onTouchEnded(touch, event);
  if (!isInterceptTouch_) handleReleaseLogic(touch);
  isInterceptTouch_ = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
  Layout::onTouchCancelled(touch, event);
  if (!isInterceptTouch_) handleReleaseLogic(touch);
  isInterceptTouch_ = false;
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  Vec2 p = touch->getLocation();
  switch (event) {
    case TouchEventType::Began:
      if (doLayoutDirty_) doLayout();
      touchBeganPosition_ = p;
      isInterceptTouch_ = true;
      break;
    case TouchEventType::Moved:
      touchMovePosition_ = p;
      // A small wobble stays a tap on the child; a real sideways drag turns pages.
      if (std::fabs(sender->getTouchBeganPosition().x - p.x) > childFocusCancelOffset_ ||
          sender->isTouchInterrupted()) {
        sender->interruptTouch();
        handleMoveLogic(touch);
      }
      break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
      touchEndPosition_ = p;
      handleReleaseLogic(touch);
      // A child that does not swallow lets the touch reach our own listener as well, which
      // clears the flag when it sees the end.
      if (sender->isSwallowTouches()) isInterceptTouch_ = false;
      break;
  }
}

void PageView::handleMoveLogic(Touch* touch) {
  float offset = touch->getLocation().x - touch->getPreviousLocation().x;
  if (offset < 0) touchMoveDirection_ = TouchDirection::Left;
  else if (offset > 0) touchMoveDirection_ = TouchDirection::Right;
  scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch*) {
  int count = getPageCount();
  if (count <= 0) return;
  if (curPageIndex_ >= count) curPageIndex_ = count - 1;
  // How far the page in view was dragged. At a width of 300 the default threshold is 150: let go
  // at -160 it turns to the next page, at -100 it glides back.
  float x = pages_[curPageIndex_]->getPositionX();
  if (!usingCustomScrollThreshold_) customScrollThreshold_ = getContentSize().width / 2;
  float threshold = customScrollThreshold_;
  int target = curPageIndex_;
  if (x <= -threshold) target = std::min(curPageIndex_ + 1, count - 1);
  else if (x >= threshold) target = std::max(curPageIndex_ - 1, 0);
  scrollToPage(target);
}

// Limits a move so that no gap opens beyond the first or last page, and returns false when it cut
// the offset. With the last page's right edge at 310 in a view 300 wide, room is -10, so an offset
// of -25 becomes -10.
bool PageView::scrollPages(float touchOffset) {
  if (pages_.empty() || !leftBoundaryChild_ || !rightBoundaryChild_) return false;
  float offset = touchOffset;
  bool free = true;
  if (offset < 0) {
    // The last page's right edge may not pass the view's right edge.
    float room = std::min(0.f, rightBoundary_ - rightBoundaryChild_->getRightBoundary());
    if (offset < room) {
      offset = room;
      free = false;
    }
  } else if (offset > 0) {
    float room = std::max(0.f, leftBoundary_ - leftBoundaryChild_->getLeftBoundary());
    if (offset > room) {
      offset = room;
      free = false;
    }
  }
  movePages(offset);
  return free;
}

void PageView::movePages(float offset) {
  if (offset == 0) return;
  for (Layout* p : pages_) p->setPositionX(p->getPositionX() + offset);
}

void PageView::update(float dt) {
  if (doLayoutDirty_) doLayout();
  if (isAutoScrolling_) autoScroll(dt);
}

void PageView::autoScroll(float dt) {
  float step = autoScrollSpeed_ * dt;
  if (autoScrollDirection_ == AutoScrollDirection::Left) {
    // Distance is negative: pages move left.
    if (autoScrollDistance_ + step >= 0) {
      step = -autoScrollDistance_;
      autoScrollDistance_ = 0;
      isAutoScrolling_ = false;
    } else {
      autoScrollDistance_ += step;
    }
    scrollPages(-step);
  } else {
    if (autoScrollDistance_ - step <= 0) {
      step = autoScrollDistance_;
      autoScrollDistance_ = 0;
      isAutoScrolling_ = false;
    } else {
      autoScrollDistance_ -= step;
    }
    scrollPages(step);
  }
  if (!isAutoScrolling_) pageTurningEvent();
}

void PageView::pageTurningEvent() {
  // The callback may let go of the view; this reference keeps it alive until the call returns.
  RefPtr<PageView> keep(this);
  if (eventCallback_) eventCallback_(this, EventType::Turning);
}

}  // namespace engine::ui
