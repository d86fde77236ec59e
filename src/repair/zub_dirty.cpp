/*
 * Polls a change counter each tick and raises an event when its count has changed, until the first
 * count at or above MAX latches completion and ends the polling.
 */
#include "repair/zub_dirty.h"

#include <algorithm>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

int32_t ZUB_Dirty::GetCurrent() const {
  const kel::ChangeCounter* counter = _counter.Get();
  return counter ? counter->Count() : 0;
}

bool ZUB_Dirty::CheckSettings(std::string& error) {
  if (!Owner().GetComponent<kel::ChangeCounter>()) {
    error = "a ZUB_Dirty needs a ChangeCounter on its own object";
    return false;
  }
  return true;
}

void ZUB_Dirty::Wake() { _counter = Owner().GetComponent<kel::ChangeCounter>(); }

void ZUB_Dirty::OnEnable() { EVT_DIRTY_ENABLE.Raise(this); }

void ZUB_Dirty::OnDisable() { EVT_DIRTY_DISABLE.Raise(this); }

void ZUB_Dirty::Tick() {
  if (_complete) return;
  const kel::ChangeCounter* counter = _counter.Get();
  if (!counter) return;
  const int32_t count = counter->Count();
  // The start value of -1 makes even a first count of 0 an event. With MAX 200, a count of 50
  // raises progress 0.25, while 200 or 230 raises completion alone.
  if (count == _current_val) return;
  _current_val = count;
  if (count < MAX) {
    EVT_DIRTY_CHANGE_PROGRESS.Raise(std::min(static_cast<float>(count) / static_cast<float>(MAX), 1.0f));
  } else {
    _complete = true;
    EVT_DIRTY_COMPLETE.Raise(this);
  }
}

