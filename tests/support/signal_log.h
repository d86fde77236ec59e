#pragma once
// Test support: the one log of the game's signals, written as they go out (header only, like the
// rigs that use it). Lines read "gui ACTION", "stage STATE", "block NAME TYPE" and
// "level STATE NUMBER", each in the order the signals are fired.

#include <cstdint>
#include <functional>
#include <string>

#include "core/zub_signals_types.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "repair/zub_block.h"
#include "support/recorder.h"

namespace test {

/// Writes the signals of its scene into `log` while it is enabled. It subscribes to the scene's
/// own bus, so it works in a composed level and added to a scene that already runs alike.
class SignalLog : public kel::Component {
 public:
  /// The kinds of signal, to write some of them only.
  enum Kinds : uint32_t { kGui = 1, kStage = 2, kBlock = 4, kLevel = 8, kAll = 15 };

  Log* log = nullptr;
  uint32_t kinds = kAll;
  /// Appended to each "level" line: what the saved state reads as the signal goes out (such as
  /// " PROGRESS=2"); nothing when empty.
  std::function<std::string()> level_note;

  void OnEnable() override {
    kel::SignalBus& bus = GetScene().Signals();
    if (kinds & kGui) bus.Subscribe<&SignalLog::OnGui>(this);
    if (kinds & kStage) bus.Subscribe<&SignalLog::OnStage>(this);
    if (kinds & kBlock) bus.Subscribe<&SignalLog::OnBlock>(this);
    if (kinds & kLevel) bus.Subscribe<&SignalLog::OnLevel>(this);
  }
  void OnDisable() override {
    kel::SignalBus& bus = GetScene().Signals();
    if (kinds & kGui) bus.Unsubscribe<&SignalLog::OnGui>(this);
    if (kinds & kStage) bus.Unsubscribe<&SignalLog::OnStage>(this);
    if (kinds & kBlock) bus.Unsubscribe<&SignalLog::OnBlock>(this);
    if (kinds & kLevel) bus.Unsubscribe<&SignalLog::OnLevel>(this);
  }

  /// One line per signal, as the header of this file says.
  void OnGui(const ZUB_SignalGui& s) { log->push_back(std::string("gui ") + ToString(s.ACTION)); }
  void OnStage(const ZUB_SignalStage& s) { log->push_back(std::string("stage ") + ToString(s.STATE)); }
  void OnBlock(const ZUB_SignalBlock& s) {
    log->push_back("block " + (s.BLOCK ? s.BLOCK->Owner().Name() : "none") + " " + ToString(s.TYPE));
  }
  void OnLevel(const ZUB_SignalLevel& s) {
    log->push_back(std::string("level ") + ToString(s.STATE) + " " + std::to_string(s.LEVEL_NUMBER) +
                   (level_note ? level_note() : ""));
  }
};

/// Adds a signal log of `kinds` writing into `log` on a new object "Signal log" under `parent`
/// (at the top when null); it starts when that object is shown (at once in a running scene).
inline SignalLog* AddSignalLog(kel::Scene& scene, kel::SceneObject* parent, Log& log,
                               uint32_t kinds = SignalLog::kAll) {
  kel::SceneObject* o = scene.CreateObject("Signal log", parent);
  o->SetActive(false);  // set up before it can enable
  auto* signals = o->AddComponent<SignalLog>();
  signals->log = &log;
  signals->kinds = kinds;
  o->SetActive(true);
  return signals;
}

}  // namespace test
