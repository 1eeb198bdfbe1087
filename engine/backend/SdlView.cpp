// The window: SDL2 shows the software renderer's frame through a streaming texture.
// The left mouse button is the finger; Escape and Backspace are the back key; hiding or
// minimising the window sends the application to the background.
#include <SDL.h>

#include <atomic>

#include "engine/core/Wake.h"
#include "engine/input/Event.h"
#include "engine/platform/View.h"

namespace engine {
namespace {

KeyCode keyCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_ESCAPE: case SDLK_BACKSPACE: case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_h: return KeyCode::H;
    case SDLK_m: return KeyCode::M;
    case SDLK_p: return KeyCode::P;
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    default: return KeyCode::Other;
  }
}

bool repeats(KeyCode k) {
  switch (k) {
    case KeyCode::Left: case KeyCode::Right: case KeyCode::Up: case KeyCode::Down:
    case KeyCode::W: case KeyCode::A: case KeyCode::S: case KeyCode::D:
    case KeyCode::Tab: case KeyCode::BackTab:
      return true;
    default:
      return false;
  }
}

// The event type that only wakes the loop; 0 until a window has registered it.
std::atomic<Uint32> g_wakeEvent{0};

// From any thread: an event that ends the loop's wait.
void wakeWindow() {
  Uint32 type = g_wakeEvent.load();
  if (type == 0) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

class SdlView : public View {
 public:
  ~SdlView() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool open(const std::string& title, int w, int h, const SurfaceAttributes& a) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // Without a display SDL settles for an invisible driver; a window nobody can see is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
      SDL_SetError("no display");
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    if (g_wakeEvent.load() == 0) {
      Uint32 type = SDL_RegisterEvents(1);
      if (type != Uint32(-1)) {
        g_wakeEvent.store(type);
        setWakeHandler(wakeWindow);
      }
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    updateSize();
    return true;
  }

  BackendKind kind() const override { return BackendKind::Sdl; }
  int pixelWidth() const override { return pw_; }
  int pixelHeight() const override { return ph_; }
  void setTitle(const std::string& t) override { SDL_SetWindowTitle(window_, t.c_str()); }

  bool pollEvent(ViewEvent& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (translate(e, out)) return true;
    }
    return false;
  }

  bool waitEvent(int ms) override { return SDL_WaitEventTimeout(nullptr, ms) == 1; }

  void wake() override { wakeWindow(); }

  void present(const Image& frame, const PixelBox* changed, int count) override {
    bool whole = changed == nullptr || count <= 0;
    if (!texture_ || texW_ != frame.width || texH_ != frame.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   frame.width, frame.height);
      texW_ = frame.width;
      texH_ = frame.height;
      whole = true;
    }
    if (!texture_) return;
    if (whole) {
      SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
    } else {
      // Only what changed goes to the texture; the rest of it still holds the last frame.
      for (int i = 0; i < count; ++i) {
        const PixelBox& b = changed[i];
        if (b.empty()) continue;
        SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        SDL_UpdateTexture(texture_, &r, frame.pixels.data() + size_t(b.y0) * frame.width + b.x0, frame.width * 4);
      }
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  void updateSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    pw_ = w > 0 ? w : 480;
    ph_ = h > 0 ? h : 800;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse coordinates come in window units; scale them to pixels on high-density screens.
    mx_ = ww > 0 ? float(pw_) / ww : 1.f;
    my_ = wh > 0 ? float(ph_) / wh : 1.f;
  }

  bool translate(const SDL_Event& e, ViewEvent& out) {
    switch (e.type) {
      case SDL_QUIT:
        out.type = ViewEvent::Type::Quit;
        return true;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        down_ = true;
        out.type = ViewEvent::Type::TouchDown;
        out.point = pixelToDesign(e.button.x * mx_, e.button.y * my_);
        return true;
      case SDL_MOUSEMOTION:
        if (!down_) return false;
        out.type = ViewEvent::Type::TouchMove;
        out.point = pixelToDesign(e.motion.x * mx_, e.motion.y * my_);
        return true;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !down_) return false;
        down_ = false;
        out.type = ViewEvent::Type::TouchUp;
        out.point = pixelToDesign(e.button.x * mx_, e.button.y * my_);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode code = keyCode(e.key.keysym);
        // A held key repeats only where repeating means something: moving the cursor or focus.
        if (e.key.repeat && !repeats(code)) return false;
        out.type = e.type == SDL_KEYDOWN ? ViewEvent::Type::KeyDown : ViewEvent::Type::KeyUp;
        out.key = int(code);
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED:
            if (background_) return false;
            // Some window systems hide and show a new window once while mapping it; only a
            // window that is still hidden by the time we look has really gone away.
            if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return false;
            background_ = true;
            out.type = ViewEvent::Type::Background;
            return true;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_EXPOSED:
            if (!background_) {
              // The window lost its picture; a still game draws nothing new, so show the last
              // frame again.
              if (e.window.event == SDL_WINDOWEVENT_EXPOSED && texture_) {
                SDL_RenderClear(renderer_);
                SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
                SDL_RenderPresent(renderer_);
              }
              return false;
            }
            background_ = false;
            out.type = ViewEvent::Type::Foreground;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateSize();
            out.type = ViewEvent::Type::Resized;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  int pw_ = 480, ph_ = 800;
  float mx_ = 1, my_ = 1;
  bool down_ = false;
  bool background_ = false;
};

}  // namespace

std::unique_ptr<View> makeSdlView(const std::string& title, int w, int h, const SurfaceAttributes& a) {
  auto v = std::make_unique<SdlView>();
  if (!v->open(title, w, h, a)) return nullptr;
  return v;
}

}  // namespace engine
