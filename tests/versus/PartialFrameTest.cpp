// Drawing only what changed must leave the same picture as drawing everything: the real screens
// run through scripted sequences, and after every frame the frame buffer, drawn box by box, is
// compared with a full redraw of the same state, at the design size and in a letterboxed frame
// whose scale is not a whole number (large enough to be drawn by several threads).
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/platform/Director.h"
#include "map/MapLayer.h"
#include "promo/MoreLayer.h"
#include "tests/versus/VersusFixture.h"
#include "title/TitleLayer.h"

using namespace engine;

namespace {

class PartialFrameTest : public VersusFixture {
 protected:
  void SetUp() override {
    VersusFixture::SetUp();
    ex_cAttendDay.setHintDay(ex_szToday);  // no reward pop-up in front of the title
    ex_cAttendDay.setAddmapDay(ex_szToday);
    Director::getInstance()->setFrameObserver([this] { check(); });
  }
  void TearDown() override {
    Director* d = Director::getInstance();
    d->setFrameObserver(nullptr);
    d->setRenderThreads(0);
    VersusFixture::TearDown();
  }

  void check() {
    Director* d = Director::getInstance();
    ++frames;
    if (d->lastFrameBoxCount() > 0 && !d->lastFrameWasWhole()) ++partialFrames;
    d->drawWholeFrame(whole);
    const Image& f = d->frameBuffer();
    if (whole.pixels == f.pixels || mismatches.size() >= 3) return;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.at(x, y) != whole.at(x, y)) {
          mismatches.push_back(step + ": frame " + std::to_string(frames) + " differs first at " +
                               std::to_string(x) + "," + std::to_string(y));
          return;
        }
  }

  Node* child(Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }
  template <typename T>
  T* screen() {
    Scene* s = Director::getInstance()->getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<T*>(s->getChildren().front()) : nullptr;
  }
  static int levelOfSide(int side) {
    for (int i = 0; i < kProbCount; ++i) {
      puzzle::CatalogEntry e;
      if (puzzle::catalogEntry(i, e) && e.size == side) return i;
    }
    return -1;
  }

  Image whole;
  int frames = 0, partialFrames = 0;
  std::string step;
  std::vector<std::string> mismatches;
};

TEST_F(PartialFrameTest, EveryFrameOfEveryScreenEqualsAFullRedraw) {
  struct Sequence {
    const char* name;
    bool moves;  // something on it moves: most of its frames draw only a part
    std::function<void()> play;
  };
  const Sequence sequences[] = {
      {"start", false, [&] {
         run(createFirstScene());
         wait(1.5f);
       }},
      {"title panel and dialogs", true, [&] {
         run(TitleLayer::createScene());
         TitleLayer* t = screen<TitleLayer>();
         ASSERT_NE(t, nullptr);
         tapNode(child(t->m_pBottomMenu, TitleLayer::kBottomControl));
         wait(0.55f);
         tapNode(child(t->m_pBottomMenu, TitleLayer::kBottomControl));
         wait(0.55f);
         driver.key(KeyCode::Back);  // the exit question
         wait(0.3f);
         driver.key(KeyCode::Back);
         wait(0.3f);
       }},
      {"map while paging", true, [&] {
         ex_cFlowLvl = 0;
         run(MapLayer::createScene());
         driver.drag({Vec2(400, 400), Vec2(120, 400)});
         wait(1.0f);
         driver.drag({Vec2(100, 420), Vec2(380, 420)});
         wait(1.0f);
       }},
      {"a stroke on a 14 x 14 board", true, [&] {
         const int level = levelOfSide(14);
         ASSERT_GE(level, 0);
         BoardLayer* b = open(level);
         ASSERT_NE(b, nullptr);
         std::vector<int> path = snakePath(boardSide(), boardColours(), 0);
         driver.down(b->cellCentre(path[0]));
         for (size_t i = 1; i < path.size() && i < 8; ++i) {
           driver.move(b->cellCentre(path[i]));
           frame();
         }
         driver.move(b->cellCentre(path[2]));  // back over its own pipe
         frame();
         driver.up();
         wait(0.5f);
       }},
      {"the clear celebration", true, [&] {
         ASSERT_NE(open(0), nullptr);
         solveAndSettle();
       }},
      {"versus", true, [&] {
         ASSERT_NE(openMatch(), nullptr);
         countdown();
         drawColour(0);
         queueProgress(0, 5);
         wait(0.5f);
       }},
      {"more games", false, [&] {
         run(MoreLayer::createScene());
         wait(0.5f);
         driver.key(KeyCode::Back);
         wait(0.5f);
       }},
  };
  struct Frame {
    int w, h;
    ResolutionPolicy policy;
    int threads;
  };
  for (Frame size : {Frame{480, 800, ResolutionPolicy::ExactFit, 1}, Frame{600, 937, ResolutionPolicy::ShowAll, 3}}) {
    Director* d = Director::getInstance();
    d->getView()->setPixelSize(size.w, size.h);
    d->getView()->setDesignResolutionSize(480, 800, size.policy);
    d->setRenderThreads(size.threads, 20000);  // strips even for a partial frame
    for (const Sequence& s : sequences) {
      step = std::string(s.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      SCOPED_TRACE(step);
      frames = partialFrames = 0;
      s.play();
      if (s.moves) EXPECT_GT(partialFrames, 0) << "frames drew only what changed";
    }
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

}  // namespace
