#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "repair/zub_block.h"
#include "repair/zub_dirty.h"

/// Blocks repaired in lock step: none moves on until all have finished their current stage, and
/// the union is complete when all of them are. Its count is the sum of its shown dirt counters.
class ZUB_BlockUnion : public kel::Component {
 public:
  kel::Event<> EVT_BLOCK_UNION_COMPLETE;
  std::vector<kel::Ref<ZUB_Dirty>> _dirtys;
  std::vector<kel::Ref<ZUB_Block>> _blocks;

  /// The first block, in depth-first order, that is not complete; none when all are.
  ZUB_Block* GetBlock() const;
  /// The live counts of the dirt counters shown at the last collection, summed; with none
  /// collected it collects again first. 0 when no counter is shown.
  int32_t GetCount();
  /// Finishes every block without painting; raises nothing.
  void Finish();
  /// Shows the union's own object.
  void Activate();

  void OnBlockReady();
  void OnBlockComplete();

  void Wake() override;

 private:
  void CollectDirtys();
  void Unsubscribe(ZUB_Block& block);
  std::vector<ZUB_Dirty*> _scratch;  // reused by each collection
};
