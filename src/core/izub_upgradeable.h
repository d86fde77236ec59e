#pragma once
#include <cstdint>

/// Something a shop station can upgrade: the heap's capacity, a station's equipment speed.
/// A shop finds it on the upgraded object itself (not below it).
class IZUB_Upgradeable {
 public:
  virtual ~IZUB_Upgradeable() = default;
  /// True when the object can be upgraded now; a shop hides its buy button otherwise.
  virtual bool Ready() = 0;
  /// Applies the value of the level just bought, or restored at the shop's start.
  virtual void Upgrade(int32_t val) = 0;
};
