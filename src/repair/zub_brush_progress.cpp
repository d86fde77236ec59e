/*
 * Turns the events of the listed dirt counters into a bar, a percentage and a finished look. Wake
 * subscribes to each listed counter; the one enabled last is kept in _dirty and its completion is
 * the one that counts. When a counter is disabled, its object is hidden and its subscriptions end.
 */
#include "repair/zub_brush_progress.h"

#include <cmath>
#include <string>

#include "platform/motion/tween.h"

void ZUB_BrushProgress::Subscribe(ZUB_Dirty& dirty) {
  dirty.EVT_DIRTY_COMPLETE.Subscribe<&ZUB_BrushProgress::OnDirtyComplete>(this);
  dirty.EVT_DIRTY_ENABLE.Subscribe<&ZUB_BrushProgress::OnEnableDirty>(this);
  dirty.EVT_DIRTY_DISABLE.Subscribe<&ZUB_BrushProgress::OnDisableDirty>(this);
  dirty.EVT_DIRTY_CHANGE_PROGRESS.Subscribe<&ZUB_BrushProgress::OnChangeProgress>(this);
}

void ZUB_BrushProgress::Unsubscribe(ZUB_Dirty& dirty) {
  dirty.EVT_DIRTY_COMPLETE.Unsubscribe<&ZUB_BrushProgress::OnDirtyComplete>(this);
  dirty.EVT_DIRTY_ENABLE.Unsubscribe<&ZUB_BrushProgress::OnEnableDirty>(this);
  dirty.EVT_DIRTY_DISABLE.Unsubscribe<&ZUB_BrushProgress::OnDisableDirty>(this);
  dirty.EVT_DIRTY_CHANGE_PROGRESS.Unsubscribe<&ZUB_BrushProgress::OnChangeProgress>(this);
}

// Returns the first match, or null for a counter that is not listed. The pointer leads into
// PROGRESS_LIST, so it holds only while that list is unchanged.
const ZUB_Progress* ZUB_BrushProgress::Find(const ZUB_Dirty* dirty) const {
  for (const ZUB_Progress& entry : PROGRESS_LIST) {
    if (entry.SRC.Get() == dirty) return &entry;
  }
  return nullptr;
}

// Has to run before a counter is enabled, as an enable event raised earlier would not be heard and
// its entry would not be shown.
void ZUB_BrushProgress::Wake() {
  for (const ZUB_Progress& entry : PROGRESS_LIST) {
    if (ZUB_Dirty* src = entry.SRC.Get()) Subscribe(*src);
  }
}

void ZUB_BrushProgress::OnEnableDirty(ZUB_Dirty* dirty) {
  const ZUB_Progress* entry = Find(dirty);
  if (!entry) return;
  _dirty = dirty;
  if (OK) OK->SetActive(false);
  if (BACK) BACK->SetActive(true);
  if (PART) PART->Play();
  if (kel::SceneObject* dst = entry->DST.Get()) {
    dst->SetActive(true);
    kel::tween::ShakeScale(dst->transform(), 1.0f, 1.0f, 10, 90.0f, true);
  }
}

// Runs inside the counter's own disable event, so it relies on that event allowing a handler to be
// removed during the raise.
void ZUB_BrushProgress::OnDisableDirty(ZUB_Dirty* dirty) {
  const ZUB_Progress* entry = Find(dirty);
  if (!entry) return;
  if (kel::SceneObject* dst = entry->DST.Get()) dst->SetActive(false);
  // The display never follows this counter again.
  Unsubscribe(*dirty);
}

// A completing counter sends no last progress value, so the bar and label keep the previous one
// and the swap of OK and BACK marks the end.
void ZUB_BrushProgress::OnDirtyComplete(ZUB_Dirty* dirty) {
  if (!dirty || _dirty.Get() != dirty) return;
  if (PART) PART->Play();
  if (OK) OK->SetActive(true);
  if (BACK) BACK->SetActive(false);
}

void ZUB_BrushProgress::OnChangeProgress(float progress) {
  if (kel::Image* bar = PROGRESS.Get()) bar->SetFillAmount(progress);
  if (kel::TextLabel* label = TEXT.Get()) {
    const float percent = progress * 100.0f;  // in single precision: 0.37 shows 37%
    // Rounded down, so 0.999 shows 99% and not 100%.
    label->SetText(std::to_string(static_cast<int64_t>(std::floor(percent))) + "%");
  }
}

