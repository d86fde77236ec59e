#pragma once
// Test support: components that write what happens to them into one shared log, so a test can
// compare the whole sequence with the expected one.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace test {

using Log = std::vector<std::string>;

/// Records its lifecycle calls as "<label>.<call>"; optional actions run inside a call.
class Recorder : public kel::Component {
 public:
  std::string label;
  Log* log = nullptr;
  std::function<void(Recorder&)> on_wake, on_enable, on_disable, on_first_tick, on_tick, on_destroy;

  void Wake() override { Note("wake", on_wake); }
  void OnEnable() override { Note("enable", on_enable); }
  void OnDisable() override { Note("disable", on_disable); }
  void FirstTick() override { Note("first", on_first_tick); }
  void Tick() override { Note("tick", on_tick); }
  void OnDestroy() override { Note("destroy", on_destroy); }

 private:
  void Note(const char* what, const std::function<void(Recorder&)>& action) {
    if (log) log->push_back(label + "." + what);
    if (action) action(*this);
  }
};

/// Adds a recorder labelled `label` to `object`.
inline Recorder* Record(kel::SceneObject& object, const std::string& label, Log& log) {
  auto* r = object.AddComponent<Recorder>();
  r->label = label;
  r->log = &log;
  return r;
}

}  // namespace test
