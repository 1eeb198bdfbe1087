// The window backend's translation of SDL events, on SDL's own offscreen video driver so that it
// runs without a display: mouse as one finger in design units, Escape and Backspace as the back
// key, hiding the window as going to the background.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>
#include <vector>

#include "engine/core/Wake.h"
#include "engine/input/Event.h"
#include "engine/platform/View.h"

using namespace engine;

namespace {

class SdlViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    View::setBackendKind(BackendKind::Sdl);
    View::setWindowSize(240, 400);  // half the design size: every point scales by two
    view = View::create("test");
    View::setBackendKind(BackendKind::Offscreen);
    View::setWindowSize(480, 800);
    if (!view || view->kind() != BackendKind::Sdl) GTEST_SKIP() << "no SDL offscreen video driver";
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    // The view's window is the newest one (each test opens its own).
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) window = w;
    drain();
  }
  void TearDown() override {
    view.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  std::vector<ViewEvent> drain() {
    std::vector<ViewEvent> out;
    ViewEvent e;
    while (view->pollEvent(e)) out.push_back(e);
    return out;
  }
  static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  static void key(Uint32 type, SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<View> view;
  SDL_Window* window = nullptr;
};

TEST_F(SdlViewTest, TheLeftButtonIsOneFingerInDesignUnits) {
  mouse(SDL_MOUSEMOTION, 10, 10);               // no finger down: nothing
  mouse(SDL_MOUSEBUTTONDOWN, 60, 100);
  mouse(SDL_MOUSEMOTION, 120, 300);
  mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // other buttons: nothing
  mouse(SDL_MOUSEBUTTONUP, 240, 400);
  std::vector<ViewEvent> ev = drain();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].type, ViewEvent::Type::TouchDown);
  EXPECT_EQ(ev[0].point, Vec2(120, 600));  // y up from the bottom
  EXPECT_EQ(ev[1].type, ViewEvent::Type::TouchMove);
  EXPECT_EQ(ev[1].point, Vec2(240, 200));
  EXPECT_EQ(ev[2].type, ViewEvent::Type::TouchUp);
  EXPECT_EQ(ev[2].point, Vec2(480, 0));
}

TEST_F(SdlViewTest, EscapeAndBackspaceAreTheBackKey) {
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  key(SDL_KEYUP, SDLK_ESCAPE);
  key(SDL_KEYUP, SDLK_BACKSPACE);
  key(SDL_KEYUP, SDLK_q);
  std::vector<ViewEvent> ev = drain();
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].type, ViewEvent::Type::KeyDown);
  EXPECT_EQ(KeyCode(ev[0].key), KeyCode::Back);
  EXPECT_EQ(ev[1].type, ViewEvent::Type::KeyUp);
  EXPECT_EQ(KeyCode(ev[1].key), KeyCode::Back);
  EXPECT_EQ(KeyCode(ev[2].key), KeyCode::Back);
  EXPECT_EQ(KeyCode(ev[3].key), KeyCode::Other);
}

TEST_F(SdlViewTest, TheMKeyHasItsOwnCode) {
  key(SDL_KEYUP, SDLK_m);
  key(SDL_KEYUP, SDLK_n);
  std::vector<ViewEvent> ev = drain();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(KeyCode(ev[0].key), KeyCode::M);
  EXPECT_EQ(KeyCode(ev[1].key), KeyCode::Other);
}

TEST_F(SdlViewTest, TheKeysThatPlayHaveTheirOwnCodesAndOnlyMovingKeysRepeat) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    KeyCode code;
    bool repeats;
  } cases[] = {
      {SDLK_TAB, 0, KeyCode::Tab, true},          {SDLK_TAB, KMOD_LSHIFT, KeyCode::BackTab, true},
      {SDLK_LEFT, 0, KeyCode::Left, true},        {SDLK_w, 0, KeyCode::W, true},
      {SDLK_d, 0, KeyCode::D, true},              {SDLK_RETURN, 0, KeyCode::Enter, false},
      {SDLK_KP_ENTER, 0, KeyCode::Enter, false},  {SDLK_SPACE, 0, KeyCode::Space, false},
      {SDLK_PAGEDOWN, 0, KeyCode::PageDown, false}, {SDLK_h, 0, KeyCode::H, false},
      {SDLK_p, 0, KeyCode::P, false},             {SDLK_ESCAPE, 0, KeyCode::Back, false},
  };
  for (const Case& c : cases) {
    key(SDL_KEYDOWN, c.sym, c.mod);
    key(SDL_KEYDOWN, c.sym, c.mod, 1);  // the same key held
    std::vector<ViewEvent> ev = drain();
    ASSERT_EQ(ev.size(), c.repeats ? 2u : 1u) << c.sym;
    for (const ViewEvent& e : ev) EXPECT_EQ(KeyCode(e.key), c.code) << c.sym;
  }
}

TEST_F(SdlViewTest, HidingGoesToTheBackgroundAndShowingComesBackOnce) {
  ASSERT_NE(window, nullptr);
  SDL_HideWindow(window);
  std::vector<ViewEvent> ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, ViewEvent::Type::Background);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, ViewEvent::Type::Foreground);
}

TEST_F(SdlViewTest, AHideAlreadyUndoneWhenReadIsNotABackgroundTrip) {
  ASSERT_NE(window, nullptr);
  // As some window systems do while mapping a new window: hidden, then shown, both queued.
  SDL_HideWindow(window);
  SDL_ShowWindow(window);
  EXPECT_TRUE(drain().empty());
}

}  // namespace

namespace {
// A window too small to read is not accepted: the player cannot make it smaller than the least
// size, and a first size below it grows to it.
TEST(SdlViewMinimumTest, TheWindowKeepsAReadableLeastSize) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  View::setBackendKind(BackendKind::Sdl);
  View::setWindowSize(160, 240);
  std::unique_ptr<View> view = View::create("small");
  View::setBackendKind(BackendKind::Offscreen);
  View::setWindowSize(480, 800);
  if (!view || view->kind() != BackendKind::Sdl) {
    unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << "no SDL offscreen video driver";
  }
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) window = w;
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(window, &w, &h);
  EXPECT_EQ(w, View::kMinWindowWidth);
  EXPECT_EQ(h, View::kMinWindowHeight);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_GE(w, View::kMinWindowWidth);
  EXPECT_GE(h, View::kMinWindowHeight);
  view.reset();
  unsetenv("SDL_VIDEODRIVER");
}
}  // namespace

namespace {
// Work that arrives on another thread ends the window's wait at once, whether it comes before
// the wait or during it.
TEST(SdlViewWakeTest, AWakeFromAnotherThreadEndsTheWait) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  View::setBackendKind(BackendKind::Sdl);
  std::unique_ptr<View> view = View::create("wake");
  View::setBackendKind(BackendKind::Offscreen);
  if (!view || view->kind() != BackendKind::Sdl) {
    unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << "no SDL offscreen video driver";
  }
  ViewEvent e;
  while (view->pollEvent(e)) {
  }
  std::thread other([] { wakeMainLoop(); });
  other.join();
  EXPECT_TRUE(view->waitEvent(5000));
  EXPECT_FALSE(view->pollEvent(e)) << "the wake is no input";
  view.reset();
  unsetenv("SDL_VIDEODRIVER");
}
}  // namespace
