#pragma once
// Where a scripted demo pilot drives to paint: rows across the dirty surfaces of the union being
// repaired, back and forth.

#include <utility>
#include <vector>

#include "platform/math/math.h"

class ZUB_Repair;

namespace devtools {

/// The ground boxes (world minimum and maximum) of the current union's surfaces still to paint.
std::vector<std::pair<kel::Vec3, kel::Vec3>> DirtyBoxes(const ZUB_Repair& repair);

/// Adds rows across the box [lo, hi] (each a start and an end point along z, `overrun` past its
/// sides), `gap` apart along x, the first `first` in from the low end (or from the high end with
/// `from_high`); the first row runs towards +z when `forward`, and each next one back.
void AddRows(std::vector<kel::Vec3>& rows, const kel::Vec3& lo, const kel::Vec3& hi, float first, float gap,
             float overrun, bool from_high, bool forward);

}  // namespace devtools
