/*
 * Advances a coroutine by frame time, and logs an exception that leaves its body so that the
 * routine simply ends.
 */
#include "platform/scene/routine.h"

#include <exception>
#include <string>

#include "platform/log/log.h"

namespace kel {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Exception(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    log::Exception("routine stopped by an unknown exception");
  }
}

bool Routine::Step(float dt) {
  if (Done()) return false;
  auto& p = _h.promise();
  if (p.wait > 0.0f) {
    p.wait -= dt;
    if (p.wait > 0.0f) return true;
    // Overshoot is dropped: a wait of 0.01 with a dt of 0.03 resumes now, and the next wait starts
    // from its full length.
    p.wait = 0.0f;
  }
  _h.resume();
  return !_h.done();
}

}  // namespace kel
