#pragma once
// The advertising pacing values, as the remote configuration gave them. Read on the main thread
// by the advertising; RemoteConfigManager writes them there too, so they need no lock.

#include <cstdint>

/// A holder of static values only, never made. Every value is zero or false until
/// RemoteConfigManager's copy step has run; a later copy overwrites them.
class RemoteConfigValues {
 public:
  RemoteConfigValues() = delete;

  /// Key "int_grace_time"; read when the advertising starts.
  static inline double int_grace_time = 0.0;
  /// Key "int_grace_level".
  static inline int64_t int_grace_level = 0;
  /// Key "cooldown_between_INTs"; read after an interstitial advertisement is dismissed.
  static inline double cooldown_between_INTs = 0.0;
  /// Key "cooldown_after_RVs"; read after a rewarded advertisement is dismissed.
  static inline double cooldown_after_RVs = 0.0;
  /// Key "Show_int_if_fail".
  static inline bool Show_int_if_fail = false;
  /// Key "INT_in_stage".
  static inline bool INT_in_stage = false;
};
