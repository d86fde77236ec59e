/*
 * Keeps at most one look per surface in a vector searched linearly; an entry set back to 0 stays
 * stored, but Find reports it as null.
 */
#include "platform/render/paint_look.h"

#include <algorithm>

namespace kel {

void PaintLook::SetClean(ObjectId surface, float amount, const Color& color) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  for (Clean& c : _clean) {
    if (c.surface == surface) {
      c.amount = amount;
      c.color = color;
      return;
    }
  }
  _clean.push_back({surface, amount, color});
}

// The result points into the vector, so a Clear or a SetClean that adds a surface makes it
// invalid.
const PaintLook::Clean* PaintLook::Find(ObjectId surface) const {
  for (const Clean& c : _clean) {
    if (c.surface == surface) return c.amount > 0.0f ? &c : nullptr;
  }
  return nullptr;
}

}  // namespace kel
