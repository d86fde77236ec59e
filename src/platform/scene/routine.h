#pragma once
// Routines: C++20 coroutines owned by a component and resumed once per frame by the scene.
//   kel::Routine Blink() { while (true) { Toggle(); co_await kel::WaitSeconds(0.5f); } }
//   StartRoutine(Blink());

#include "platform/scene/coroutine_library.h"
#include <utility>

namespace kel {

class Routine {
 public:
  struct promise_type {
    float wait = 0.0f;  // seconds of game time left before the next resume
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !_h || _h.done(); }
  /// Resumes after `dt` seconds of frame time unless still waiting; returns false once finished.
  bool Step(float dt);

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

/// Suspends until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle) const noexcept {}
  void await_resume() const noexcept {}
};

/// Suspends for a number of seconds of game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace kel
