/*
 * Sorts blocks into a rock and an asphalt list as change signals arrive, and answers point
 * requests by picking a random entry of the matching list. Signals are heard only between OnEnable
 * and OnDisable, while the lists themselves outlast a disable.
 */
#include "bots/zub_ai.h"

#include "platform/compose/container.h"
#include "platform/scene/scene.h"

void ZUB_AI::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_AI::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_AI::OnBlockChange>(this);
}

void ZUB_AI::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_AI::OnBlockChange>(this);
}

void ZUB_AI::RemoveFirst(std::vector<kel::Ref<ZUB_Block>>& list, const ZUB_Block* block) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Erases one entry at most, so a block listed twice keeps its later entry.
    if (it->Get() == block) {
      list.erase(it);
      return;
    }
  }
}

void ZUB_AI::OnBlockChange(const ZUB_SignalBlock& signal) {
  ZUB_Block* block = signal.BLOCK.Get();
  if (!block) return;
  switch (signal.TYPE) {
    case ZUB_BrushType::none:
      RemoveFirst(_blocks_rock, block);
      RemoveFirst(_blocks_asphalt, block);
      break;
    case ZUB_BrushType::asphalt:
      RemoveFirst(_blocks_rock, block);
      _blocks_asphalt.emplace_back(block);
      break;
    case ZUB_BrushType::rock:
      _blocks_rock.emplace_back(block);
      RemoveFirst(_blocks_asphalt, block);
      break;
  }
}

ZUB_PullItemObserver* ZUB_AI::GetPnt(const std::vector<kel::Ref<ZUB_Block>>& list) {
  // An empty list returns before the draw, so it uses up no random number.
  if (list.empty()) return nullptr;
  const int i = GetScene().Random().Range(0, static_cast<int>(list.size()));
  ZUB_Block* block = list[static_cast<size_t>(i)].Get();
  // A drawn handle whose block is gone gives null without a second draw.
  return block ? block->GetPoint() : nullptr;
}

ZUB_PullItemObserver* ZUB_AI::GetPoint(ZUB_BrushType type) {
  switch (type) {
    case ZUB_BrushType::asphalt:
      return GetPnt(_blocks_asphalt);
    case ZUB_BrushType::rock:
      return GetPnt(_blocks_rock);
    default:
      return nullptr;
  }
}
