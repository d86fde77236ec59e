#pragma once

/// What a worker's equipment asks of the station it is parked at: hide the parked copy while the
/// equipment is in use, show it again afterwards. The stations (ZUB_Stack) implement it.
class IZUB_Station {
 public:
  /// The component type scene files name where a station is referenced (it implements this).
  static constexpr const char* kReferenceName = "ZUB_Stack";
  /// Shows the parked copy at the station.
  virtual void Activate() = 0;
  /// Hides the parked copy at the station.
  virtual void Deactivate() = 0;

 protected:
  ~IZUB_Station() = default;
};
