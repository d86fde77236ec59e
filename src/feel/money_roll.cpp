/*
 * Replaces the money display's number with one that glides towards the stored amount. Attach picks
 * the first display and storage found, and AfterLateTicks moves the shown value and rewrites the
 * label.
 */
#include "feel/money_roll.h"

#include <cmath>

#include "core/zub_storage.h"
#include "economy/zub_gui.h"
#include "platform/ui/text_label.h"

namespace {

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void MoneyRoll::Attach() {
  std::vector<ZUB_GUI*> displays;
  _scene.FindAll(displays, true);
  if (!displays.empty()) _label = displays.front()->MONEY;
  std::vector<ZUB_Storage*> storages;
  _scene.FindAll(storages, true);
  if (!storages.empty()) _storage = storages.front();
}

int64_t MoneyRoll::Shown() const { return std::llround(_shown); }

void MoneyRoll::AfterLateTicks(float dt) {
  kel::TextLabel* label = _label.Get();
  const ZUB_Storage* storage = _storage.Get();
  // The stored amount as the game holds it; read from the field, as reading MONEY() would load it.
  if (!label || !storage || !storage->_loaded) return;
  if (label->Text() != _written && !IsNumber(label->Text())) return;  // the game's own message
  const double target = storage->_money;
  // The first pass takes the amount as it is, so the display doesn't count up from zero.
  if (!_started) {
    _started = true;
    _shown = target;
  }
  // The exponential keeps the pace independent of the frame rate: a step of 0.12 s covers about
  // 63% of the gap, taking 0 to 63 on the way to 100.
  _shown += (target - _shown) * (1.0 - std::exp(-static_cast<double>(dt) / kSeconds));
  // The approach alone would never quite arrive.
  if (std::fabs(target - _shown) < 0.5) _shown = target;
  _written = std::to_string(Shown());
  if (label->Text() != _written) label->SetText(_written);
}
