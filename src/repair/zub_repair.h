#pragma once
#include <cstdint>
#include <vector>

#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_block_union.h"

/// The repair level: its unions in repair order, one current at a time. It saves how many are
/// done under "PROGRESS", restores that many as finished at load, and fires `stage` after each
/// union while more follow and `win` after the last. Its count is the current union's count.
class ZUB_Repair : public kel::Component {
 public:
  std::vector<kel::Ref<kel::SceneObject>> WIN_OPEN;
  /// The unions still to come, in order; each is taken off the front when it becomes current.
  std::vector<kel::Ref<ZUB_BlockUnion>> BLOCKS;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Storage> _storage;
  int32_t _progress = -1;
  kel::Ref<ZUB_BlockUnion> _current_block;

  /// The current union, or none once every union is done.
  ZUB_BlockUnion* GetCurrentBlocks() const { return _current_block.Get(); }
  /// The current union's count, or 0 when there is none.
  int32_t GetCount();
  /// The current union completed: save, then show the next union or the win objects.
  void OnBlockComplete();

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FirstTick() override;
};
