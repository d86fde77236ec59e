#pragma once
#include <vector>

#include "core/zub_pull.h"
#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "repair/zub_block.h"

/// The bots' point chooser: from the block signals it keeps the blocks whose current stage needs
/// rock and those that need asphalt, in arrival order (a block announced twice stands there
/// twice), and hands out random points of them.
class ZUB_AI : public kel::Component {
 public:
  kel::SignalBus* _signal = nullptr;
  /// Handles: a destroyed block reads empty and gives no point.
  std::vector<kel::Ref<ZUB_Block>> _blocks_rock;
  std::vector<kel::Ref<ZUB_Block>> _blocks_asphalt;

  /// A random point of a block that needs `type`; none for `none` or when no block needs it.
  ZUB_PullItemObserver* GetPoint(ZUB_BrushType type);
  void OnBlockChange(const ZUB_SignalBlock& signal);

  void Inject(kel::Container& c) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ZUB_PullItemObserver* GetPnt(const std::vector<kel::Ref<ZUB_Block>>& list);
  static void RemoveFirst(std::vector<kel::Ref<ZUB_Block>>& list, const ZUB_Block* block);
};
