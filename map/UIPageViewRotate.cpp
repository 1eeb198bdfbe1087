#include "map/UIPageViewRotate.h"

#include <cmath>

#include "state/Sound.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using engine::ui::Layout;

namespace {
constexpr float kGlideSeconds = 0.2f;
}

UIPageViewRotate* UIPageViewRotate::create() {
  auto* p = new UIPageViewRotate();
  if (!p->init()) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

bool UIPageViewRotate::init() { return PageView::init(); }

UIPageViewRotate::~UIPageViewRotate() = default;

void UIPageViewRotate::addPage(Layout* page) {
  const int before = getPageCount();
  PageView::addPage(page);
  if (getPageCount() > before) m_fPageWidth = page->getContentSize().width;
}

void UIPageViewRotate::setPage(int index) {
  if (index < 0 || index >= getPageCount()) return;
  curPageIndex_ = index;
  isAutoScrolling_ = false;
  forceDoLayout();
  if (!m_bDragging) setMoving(false);
}

void UIPageViewRotate::scrollToPage(int index) {
  if (index < 0 || index >= getPageCount()) return;
  if (doLayoutDirty_) doLayout();
  playEffect(sfx::kPage);
  curPageIndex_ = index;
  float d = pages_[index]->getPositionX() - restX();
  autoScrollDistance_ = -d;
  autoScrollSpeed_ = std::fabs(d) / kGlideSeconds;
  autoScrollDirection_ = -d > 0 ? AutoScrollDirection::Right : AutoScrollDirection::Left;
  isAutoScrolling_ = true;
}

void UIPageViewRotate::rePosition() {
  int n = getPageCount();
  if (n < kRingPages) return;
  // The current page sits third in the row: two pages before it on the left, the rest after it.
  int start = curPageIndex_ <= 1 ? n + curPageIndex_ - 2 : curPageIndex_ - 2;
  for (int k = 0; k < n; ++k)
    pages_[(start + k) % n]->setPosition(Vec2((k - 2) * m_fPageWidth + restX(), 0));
}

void UIPageViewRotate::updateAllPagesPosition() {
  int n = getPageCount();
  if (n <= 0) {
    curPageIndex_ = 0;
    return;
  }
  if (curPageIndex_ >= n) curPageIndex_ = n - 1;
  if (curPageIndex_ < 0) curPageIndex_ = 0;
  if (n < kRingPages) {
    PageView::updateAllPagesPosition();
    return;
  }
  rePosition();
}

bool UIPageViewRotate::scrollPages(float touchOffset) {
  // A ring has no first or last page to stop at.
  if (pages_.empty() || !leftBoundaryChild_ || !rightBoundaryChild_) return false;
  if (touchOffset != 0) setMoving(true);
  movePages(touchOffset);
  return true;
}

void UIPageViewRotate::handleMoveLogic(Touch* touch) {
  m_bDragging = true;
  PageView::handleMoveLogic(touch);
}

void UIPageViewRotate::update(float dt) {
  const bool gliding = isAutoScrolling_;
  PageView::update(dt);
  // A finger that caught the pages mid-glide still holds them; its release starts a new glide.
  if (gliding && !isAutoScrolling_ && !m_bDragging) setMoving(false);
}

void UIPageViewRotate::setMoving(bool moving) {
  if (moving == m_bMoving) return;
  m_bMoving = moving;
  if (m_motionCallback) m_motionCallback(moving);
}

void UIPageViewRotate::handleReleaseLogic(Touch*) {
  m_bDragging = false;
  int n = getPageCount();
  if (n <= 0) return;
  if (curPageIndex_ >= n) curPageIndex_ = n - 1;
  // Measured on the page's raw x, whose rest value is restX(): with a page narrower than the
  // view a turn to the left needs a longer drag than one to the right.
  float x = pages_[curPageIndex_]->getPositionX();
  if (!usingCustomScrollThreshold_) customScrollThreshold_ = getContentSize().width / 3;
  float threshold = customScrollThreshold_;
  int target = curPageIndex_;
  if (x <= -threshold) target = (curPageIndex_ + 1) % n;
  else if (x >= threshold) target = (curPageIndex_ + n - 1) % n;
  scrollToPage(target);
}
