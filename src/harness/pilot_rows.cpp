/*
 * Turns the dirty surfaces under the current union into world boxes, and a box into the start and
 * end points of painting rows. The two functions share no state; a caller picks a box from the
 * first and hands it to the second.
 */
#include "harness/pilot_rows.h"

#include "platform/paint/paintable_surface.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "repair/zub_repair.h"

namespace devtools {

std::vector<std::pair<kel::Vec3, kel::Vec3>> DirtyBoxes(const ZUB_Repair& repair) {
  std::vector<std::pair<kel::Vec3, kel::Vec3>> boxes;
  ZUB_BlockUnion* current = repair.GetCurrentBlocks();
  if (!current) return boxes;
  std::vector<ZUB_Dirty*> dirts;
  current->Owner().GetComponentsInChildren<ZUB_Dirty>(dirts);
  for (ZUB_Dirty* d : dirts) {
    if (d->_complete || !d->IsActiveAndEnabled()) continue;
    const kel::PaintableSurface* surface = d->Owner().GetComponent<kel::PaintableSurface>();
    kel::Vec3 a, b;
    if (surface && surface->WorldBounds(a, b)) boxes.emplace_back(a, b);
  }
  return boxes;
}

void AddRows(std::vector<kel::Vec3>& rows, const kel::Vec3& lo, const kel::Vec3& hi, float first, float gap,
             float overrun, bool from_high, bool forward) {
  const auto row = [&](float x) {
    const float z0 = forward ? lo.z - overrun : hi.z + overrun;
    const float z1 = forward ? hi.z + overrun : lo.z - overrun;
    rows.emplace_back(x, 0.0f, z0);
    rows.emplace_back(x, 0.0f, z1);
    forward = !forward;
  };
  // With lo.x 0, hi.x 2, first 0.3 and gap 0.9, the low end gives rows at 0.3 and 1.2, the high
  // end at 1.7 and 0.8. The gap must be positive or the loop never leaves the box.
  if (from_high) {
    for (float x = hi.x - first; x >= lo.x; x -= gap) row(x);
  } else {
    for (float x = lo.x + first; x <= hi.x; x += gap) row(x);
  }
}

}  // namespace devtools
