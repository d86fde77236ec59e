/*
 * Keeps a texel count cached for the surface on the same object. Attach() links the two at waking,
 * at the first tick or at a read, whichever first finds a surface that builds, and takes a full
 * count then. Detach() drops the link and the count, so the next read attaches and counts again.
 */
#include "platform/paint/change_counter.h"

#include <cmath>

#include "platform/paint/paintable_surface.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace kel {

ChangeCounter::~ChangeCounter() {
  if (_surface) _surface->RemoveCounter(*this);
}

int32_t ChangeCounter::ThresholdLevel() const {
  // Written as a negation so that NaN also gives 0.
  if (!(threshold > 0.0f)) return 0;
  if (threshold >= 1.0f) return 255;
  // The default 0.1 gives 25.5, which rounds to 26.
  return static_cast<int32_t>(std::lround(threshold * 255.0f));
}

bool ChangeCounter::Attach() const {
  if (_surface) return true;
  PaintableSurface* s = Owner().GetComponent<PaintableSurface>();
  if (!s || !s->Build()) return false;
  s->AddCounter(const_cast<ChangeCounter&>(*this));
  _surface = s;
  _level = ThresholdLevel();
  _count = s->CountAbove(_level);
  return true;
}

void ChangeCounter::Detach() {
  _surface = nullptr;
  _count = 0;
  // Matches no threshold, since levels run from 0 to 255.
  _level = -1;
}

void ChangeCounter::Wake() {
  // Counts from the first read on; a surface made in code is built once its settings are in.
  if (PaintableSurface* s = Owner().GetComponent<PaintableSurface>(); s && s->IsBuilt()) Attach();
}

void ChangeCounter::FirstTick() { Attach(); }

int32_t ChangeCounter::Count() const {
  if (!Attach()) return 0;
  if (_level != ThresholdLevel()) {  // the threshold was changed since the last count
    _level = ThresholdLevel();
    _count = _surface->CountAbove(_level);
  }
  return _count;
}

int32_t ChangeCounter::Recount() const {
  if (!Attach()) return 0;
  return _surface->CountAbove(ThresholdLevel());
}

PaintableSurface* ChangeCounter::Surface() const { return Attach() ? _surface : nullptr; }

}  // namespace kel
