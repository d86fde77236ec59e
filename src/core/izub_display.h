#pragma once

/// What the worker's driver needs of the heads-up display: whether it holds the player's
/// attention (the shop panel is open), so the worker stands still meanwhile. The display offers
/// itself to the driver through the composition root; without one the driver is never held.
class IZUB_Display {
 public:
  virtual ~IZUB_Display() = default;
  /// True while the shop panel is open.
  virtual bool IsBusy() const = 0;
};
