#pragma once
// The game's window: an SDL window with an OpenGL ES 3.0 context. The library's types stay in
// window.cpp; callers see plain values.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace kel {

class WindowInput;

/// What the player did to the window itself since the last poll.
struct WindowStatus {
  bool close = false;       // the window was closed or the program asked to quit
  bool focus_lost = false;  // another window took the keyboard
  bool background = false;  // the system is sending the game to the background
};

/// A resizable window with a GL ES 3.0 context made current on the calling thread.
class Window {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title = "Keldron";
    bool vsync = true;
    bool hidden = false;  // draw without showing anything (benchmarks)
    /// Multisampling: -1 is 4x on a GPU and none on a software renderer (where it costs several
    /// times the frame); 0 or 1 is none; more asks for that many samples.
    int samples = -1;
  };

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window; null with `error` set when no display or no GL ES 3.0 context can be had.
  static std::unique_ptr<Window> Open(const Options& options, std::string& error);
  /// Shows `text` in a message box titled `title` and waits until the player closes it, for what
  /// stops the game before its window opens; false at once when no display can show one.
  static bool ShowMessage(const std::string& title, const std::string& text);

  /// Handles every pending event: input goes to `input` (may be null), window events to the result.
  WindowStatus Poll(WindowInput* input);
  /// Shows what was drawn.
  void Swap();
  /// The drawable size in pixels.
  Vec2 DrawableSize() const;
  /// Samples per pixel of the default framebuffer (0 when not multisampled).
  int Samples() const { return _samples; }
  /// True when the GL driver draws in software (Mesa's llvmpipe, softpipe).
  bool SoftwareRenderer() const { return _software; }
  /// The GL driver's name for what draws.
  const std::string& RendererName() const { return _renderer; }
  /// The library's window and context, for the developer interface's backend.
  void* NativeWindow() const { return _window; }
  void* GlContext() const { return _context; }

 private:
  Window() = default;
  void* _window = nullptr;
  void* _context = nullptr;
  int _samples = 0;
  bool _software = false;
  std::string _renderer;
};

}  // namespace kel
