/*
 * Moves piece slots between two lists: `_stack` holds the empty usable ones and `_ready` the
 * carried ones. Contact with a source shifts slots from the first to the second, and each spend
 * sends one back. The pieces only play the flights, while the counts come from the lists alone.
 * Enabling starts with an empty load at the current level, and disabling hides every listed slot.
 */
#include "carrying/zub_heap.h"

#include <algorithm>

#include "carrying/zub_sources.h"
#include "core/list_extension.h"
#include "platform/compose/container.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

bool ZUB_Heap::CheckSettings(std::string& error) {
  if (LEVELS.empty()) return error = "_LEVELS is empty: the heap needs at least one capacity", false;
  for (size_t i = 0; i < LEVELS.size(); ++i) {
    const std::string at = "_LEVELS/" + std::to_string(i) + ": ";
    if (LEVELS[i] < 0) return error = at + "a capacity cannot be negative", false;
    if (i > 0 && LEVELS[i] < LEVELS[i - 1]) return error = at + "capacities must not decrease", false;
    if (static_cast<size_t>(LEVELS[i]) > ROCKS.size())
      return error = at + "capacity " + std::to_string(LEVELS[i]) + " is more than the " +
                     std::to_string(ROCKS.size()) + " slots of _ROCKS", false;
  }
  return true;
}

void ZUB_Heap::Inject(kel::Container& c) {
  if (const bool* cheat = c.Resolve<bool>(this)) _cheat = *cheat;
}

size_t ZUB_Heap::Capacity(int32_t lev) const {
  if (lev < 0 || static_cast<size_t>(lev) >= LEVELS.size() || LEVELS[static_cast<size_t>(lev)] < 0) return 0;
  // Limited by the slots that exist, since callers use the result to index `ROCKS`.
  return std::min(static_cast<size_t>(LEVELS[static_cast<size_t>(lev)]), ROCKS.size());
}

int32_t ZUB_Heap::MaxPieces() const {
  if (_current_level < 0 || static_cast<size_t>(_current_level) >= LEVELS.size()) return 0;
  return LEVELS[static_cast<size_t>(_current_level)];
}

void ZUB_Heap::SetLevel(int32_t lev) {
  if (lev < 0 || static_cast<size_t>(lev) >= LEVELS.size()) return;
  const size_t from = Capacity(_current_level);
  _current_level = lev;
  // Going from a capacity of 5 to 8 adds `ROCKS[5]` to `ROCKS[7]`; a lower level leaves the loop
  // without a pass.
  for (size_t i = from; i < Capacity(lev); ++i) _stack.push_back(ROCKS[i]);
}

void ZUB_Heap::OnEnable() {
  _stack.clear();
  _ready.clear();
  const size_t n = Capacity(_current_level);
  for (size_t i = 0; i < n; ++i) _stack.push_back(ROCKS[i]);
}

void ZUB_Heap::OnDisable() {
  while (!_stack.empty()) {
    if (ZUB_Piece* slot = ListExtension::Pop(_stack).Get()) slot->Owner().SetActive(false);
  }
  while (!_ready.empty()) {
    if (ZUB_Piece* slot = ListExtension::Pop(_ready).Get()) slot->Owner().SetActive(false);
  }
}

void ZUB_Heap::Tick() { _time -= GetScene().DeltaTime(); }

void ZUB_Heap::OnTriggerStay(kel::Collider& other) {
  DoComponentAction<ZUB_Sources>(other.Owner(), [this](ZUB_Sources* source) { TakeBatch(source->transform()); });
}

void ZUB_Heap::TakeBatch(kel::Transform& source) {
  // The timer keeps falling below zero between batches, so the first contact after a long walk
  // takes pieces at once.
  if (_time > 0.0f) return;
  for (int32_t i = 0; i < CNT; ++i) {
    if (_stack.empty()) break;
    // Set only when a slot is really filled, so contact with a full heap does not restart the
    // pause.
    _time = PAUSE;
    kel::Ref<ZUB_Piece> slot = ListExtension::Shift(_stack);
    if (ZUB_Piece* piece = slot.Get()) piece->Activate(source);
    _ready.push_back(slot);
  }
  // Also raised when the heap was full before the call, so listeners must bear repeats during one
  // stay.
  if (_stack.empty()) EVT_HEAP_FULL.Raise();
}

bool ZUB_Heap::SpendPiece(kel::Transform& trg) {
  if (_cheat) {
    if (!_ready.empty()) {
      if (ZUB_Piece* first = _ready.front().Get()) first->Deactivate(trg);
    }
    return true;
  }
  kel::Ref<ZUB_Piece> slot = ListExtension::Pop(_ready);
  // Raised before the slot joins `_stack`, so during the event a last piece is in neither list.
  if (_ready.empty()) EVT_HEAP_EMPTY.Raise();
  if (!slot) return false;
  slot->Deactivate(trg);
  _stack.push_back(slot);
  return true;
}

