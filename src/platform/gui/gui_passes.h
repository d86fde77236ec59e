#pragma once
// The scene's interface-drawing passes: components that draw immediate-mode windows register a
// member here (usually on enable, removing it on disable); the interface runs them once per
// drawn frame, after the scene's frame, in the order they were added.

#include "platform/compose/event.h"
#include "platform/scene/scene.h"

namespace kel {

/// The scene's list of interface passes (a scene system: `scene.System<GuiPasses>()`).
class GuiPasses : public SceneSystem {
 public:
  explicit GuiPasses(Scene&) {}

  /// Adds the pass `receiver->*Method()`; a pass added while passes run first runs next frame.
  template <auto Method, class R>
  void Add(R* receiver) {
    _passes.Subscribe<Method>(receiver);
  }
  /// Removes that pass; a destroyed receiver's pass is skipped even if never removed.
  template <auto Method, class R>
  void Remove(R* receiver) {
    _passes.Unsubscribe<Method>(receiver);
  }
  size_t Count() const { return _passes.Count(); }

  /// Runs every pass; the interface calls it inside a frame.
  void Run() { _passes.Raise(); }

 private:
  Event<> _passes;
};

}  // namespace kel
