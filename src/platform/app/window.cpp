#include "platform/app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "platform/app/window_input.h"
#include "platform/input/input_state.h"
#include "platform/app/gui_hooks.h"

namespace kel {
namespace {

// Returns false, with out untouched, for a key the game has no name for; Poll then drops the
// event.
bool MapKey(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_ESCAPE: out = Key::escape; return true;
    case SDLK_RETURN: case SDLK_KP_ENTER: out = Key::enter; return true;
    case SDLK_SPACE: out = Key::space; return true;
    case SDLK_TAB: out = Key::tab; return true;
    case SDLK_BACKSPACE: out = Key::backspace; return true;
    case SDLK_BACKQUOTE: out = Key::backquote; return true;
    case SDLK_LEFT: out = Key::left; return true;
    case SDLK_RIGHT: out = Key::right; return true;
    case SDLK_UP: out = Key::up; return true;
    case SDLK_DOWN: out = Key::down; return true;
    default: break;
  }
  // Relies on Key::f1 to Key::f12 being declared in a row, as SDL's codes are: SDLK_F3 lies 2 past
  // SDLK_F1 and becomes f1 + 2.
  if (code >= SDLK_F1 && code <= SDLK_F12) {
    out = static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
    return true;
  }
  return false;
}

bool MapButton(uint8_t button, MouseButton& out) {
  switch (button) {
    case SDL_BUTTON_LEFT: out = MouseButton::left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::middle; return true;
    default: return false;
  }
}

// Makes one attempt with the given sample count. On success the caller owns both the window and
// the context; on failure neither is left behind. SDL reads the GL attributes when it creates the
// window, so they have to be set first.
SDL_Window* TryCreate(const Window::Options& o, int samples, SDL_GLContext& context) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Attributes persist between calls, so an attempt without multisampling must clear what the one
  // before it set.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= SDL_WINDOW_HIDDEN;  // shown once the right one is made
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   flags);
  if (!w) return nullptr;
  context = SDL_GL_CreateContext(w);
  if (!context) {
    SDL_DestroyWindow(w);
    return nullptr;
  }
  return w;
}

}  // namespace

// Undoes Open in reverse: the developer interface needs the context, and the context needs the
// window.
Window::~Window() {
  gui_hooks::Shutdown();
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
  // The program handles SIGINT and SIGTERM itself (headless runs too); a real mouse press also
  // arrives as a finger, so the game reads fingers only for pointing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#ifndef __EMSCRIPTEN__  // a page's window is its canvas: there is no display to look for
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("SDL_VIDEODRIVER") && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return nullptr;
  }
  // Only the drivers that can show a window are tried (and no Wayland probe on an X display).
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back to drivers that show nothing; those count only when asked
  // for by name (SDL_VIDEODRIVER=offscreen, as the benchmarks do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    error = "DISPLAY cannot be opened";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  SDL_GLContext context = nullptr;
  // On X the context comes through EGL (an OpenGL ES context's own way, and Mesa's quickest to
  // start), through GLX where EGL cannot make one.
  const bool on_x11 = driver == "x11";
  if (on_x11 && !std::getenv(SDL_HINT_VIDEO_X11_FORCE_EGL)) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Multisampling is asked for (options.samples < 0) only once the context shows a GPU: a software
  // renderer shades every sample, so it draws without, and making its context once is quicker.
  int samples = options.samples > 1 ? options.samples : 0;
  // The window with `want` samples, else without multisampling, its context made current; none
  // (with `error` said and video shut) when neither opens.
  const auto open = [&](int want) -> SDL_Window* {
    SDL_Window* made = TryCreate(options, want, context);
    if (!made && on_x11 && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
      SDL_GL_UnloadLibrary();
      made = TryCreate(options, want, context);
    }
    if (!made && want > 1) {
      want = 0;
      made = TryCreate(options, 0, context);
    }
    if (!made) {
      error = std::string("no OpenGL ES 3.0 window: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    samples = want;
    SDL_GL_MakeCurrent(made, context);
    return made;
  };
  SDL_Window* w = open(samples);
  if (!w) return nullptr;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  win->_renderer = name;
  win->_software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("swrast") != std::string::npos;
  if (!win->_software && options.samples < 0) {
    // A GPU: the window again, with 4x multisampling.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(w);
    w = open(4);
    if (!w) return nullptr;
  }
  win->_window = w;
  win->_context = context;
  if (!options.hidden) SDL_ShowWindow(w);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  int got = 0;
  glGetIntegerv(GL_SAMPLES, &got);
  win->_samples = samples > 1 ? got : 0;
  gui_hooks::Init(w, context);
  return win;
}

Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

// With a null input the queue is still emptied and the status filled in, but the game receives
// nothing.
WindowStatus Window::Poll(WindowInput* input) {
  WindowStatus status;
  SDL_Window* w = static_cast<SDL_Window*>(_window);
  const Vec2 drawable = DrawableSize();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  // SDL gives mouse positions in window units, which are larger than pixels on a high-density
  // screen: a window 540 wide with 1080 drawable pixels gives 2. The lower bound of 1 prevents a
  // division by zero.
  const Vec2 per_point(drawable.x / static_cast<float>(std::max(ww, 1)), drawable.y / static_cast<float>(std::max(wh, 1)));
  auto push = [&](const WindowInputEvent& e) {
    if (input) input->Push(e);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    gui_hooks::ProcessEvent(e);
    WindowInputEvent out;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        status.close = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        status.background = true;
        // The key and finger releases may never arrive while the game is in the background, so
        // everything held is let go now. Losing focus below does the same.
        push({WindowInputEvent::Kind::release_all});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) status.close = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          status.focus_lost = true;
          push({WindowInputEvent::Kind::release_all});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        // Normalised, top-left origin: to pixels with the origin at the bottom left.
        out.kind = e.type == SDL_FINGERDOWN   ? WindowInputEvent::Kind::touch_down
                   : e.type == SDL_FINGERUP ? WindowInputEvent::Kind::touch_up
                                            : WindowInputEvent::Kind::touch_move;
        out.id = static_cast<int32_t>(e.tfinger.fingerId);
        // With a height of 960, a touch at y 0.25 from the top lands at 720 from the bottom.
        out.position = Vec2(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
        push(out);
        break;
      case SDL_MOUSEMOTION:
        out.kind = WindowInputEvent::Kind::mouse_move;
        out.position = Vec2(static_cast<float>(e.motion.x) * per_point.x,
                            drawable.y - static_cast<float>(e.motion.y) * per_point.y);
        push(out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton b;
        if (!MapButton(e.button.button, b)) break;
        // The move goes first so that the press or release takes effect where it happened, even if
        // no motion event came before it.
        out.kind = WindowInputEvent::Kind::mouse_move;
        out.position = Vec2(static_cast<float>(e.button.x) * per_point.x,
                            drawable.y - static_cast<float>(e.button.y) * per_point.y);
        push(out);
        out.kind = WindowInputEvent::Kind::mouse_button;
        out.id = static_cast<int32_t>(b);
        out.down = e.type == SDL_MOUSEBUTTONDOWN;
        push(out);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        // Auto-repeat is dropped, so a held key gives one press and one release.
        if (e.key.repeat || !MapKey(e.key.keysym.sym, k)) break;
        out.kind = WindowInputEvent::Kind::key;
        out.id = static_cast<int32_t>(k);
        out.down = e.type == SDL_KEYDOWN;
        push(out);
        break;
      }
      default:
        break;
    }
  }
  // Measured again because the window may have been resized since the size was taken above.
  if (input) input->SetScreenSize(DrawableSize());
  return status;
}

bool Window::ShowMessage(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace kel
