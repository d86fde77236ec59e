#pragma once
// Which kind of device the game runs on. Phones and desktops take developer input differently
// (gestures against keys); a desktop run can be told to behave like a phone (the developer
// tools' --phone, to try gestures from a replay).

#include "platform/scene/scene.h"

namespace kel {

/// The running platform (a scene system: `scene.System<RunningPlatform>()`).
class RunningPlatform : public SceneSystem {
 public:
  explicit RunningPlatform(Scene&);
  /// True on Android and iPhone builds, and where SetPhone asked for a phone's behaviour.
  bool IsPhone() const { return _phone; }
  void SetPhone(bool phone) { _phone = phone; }
  /// True when this build is for Android or iPhone.
  static bool BuiltForPhone();
  /// True when the run draws in a window for a player (set before the start calls run); false in
  /// headless runs, which open no sound card and no vibration motor.
  bool IsWindowed() const { return _windowed; }
  void SetWindowed(bool windowed) { _windowed = windowed; }

 private:
  bool _phone;
  bool _windowed = false;
};

}  // namespace kel
