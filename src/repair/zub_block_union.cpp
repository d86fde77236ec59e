/*
 * Keeps a group of blocks in step by answering their ready and complete events with a scan over
 * the whole group, acting only when no block is left behind. Wake gathers the blocks once, while
 * the dirt counters are gathered again after each advance, because the next stages bring other
 * counters into view. GetCount sums those counters for the repair level.
 */
#include "repair/zub_block_union.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

void ZUB_BlockUnion::CollectDirtys() {
  _scratch.clear();
  Owner().GetComponentsInChildren<ZUB_Dirty>(_scratch);
  _dirtys.assign(_scratch.begin(), _scratch.end());
}

void ZUB_BlockUnion::Wake() {
  std::vector<ZUB_Block*> blocks;
  Owner().GetComponentsInChildren<ZUB_Block>(blocks);
  _blocks.assign(blocks.begin(), blocks.end());
  CollectDirtys();
  for (const auto& block : _blocks) {
    block->EVT_BLOCK_READY.Subscribe<&ZUB_BlockUnion::OnBlockReady>(this);
    block->EVT_BLOCK_COMPLETE.Subscribe<&ZUB_BlockUnion::OnBlockComplete>(this);
  }
}

void ZUB_BlockUnion::Unsubscribe(ZUB_Block& block) {
  block.EVT_BLOCK_READY.Unsubscribe<&ZUB_BlockUnion::OnBlockReady>(this);
  block.EVT_BLOCK_COMPLETE.Unsubscribe<&ZUB_BlockUnion::OnBlockComplete>(this);
}

ZUB_Block* ZUB_BlockUnion::GetBlock() const {
  for (const auto& block : _blocks) {
    if (block && !block->IsComplete()) return block.Get();
  }
  return nullptr;
}

// Reads live values at each call: two counters at 40 and 25 give 65, and a counter that is gone
// adds nothing.
int32_t ZUB_BlockUnion::GetCount() {
  if (_dirtys.empty()) CollectDirtys();
  int32_t sum = 0;
  for (const auto& dirty : _dirtys) {
    if (const ZUB_Dirty* d = dirty.Get()) sum += d->GetCurrent();
  }
  return sum;
}

// With three blocks, the first two ready events return from the scan and the third advances all
// three.
void ZUB_BlockUnion::OnBlockReady() {
  for (const auto& block : _blocks) {
    if (block && !block->Ready()) return;
  }
  // Everything below re-enters the blocks, their stages, this union and the repair level: chains
  // may end, this union may complete and the next one be shown before the loop is over.
  for (size_t i = 0; i < _blocks.size(); ++i) {
    if (ZUB_Block* block = _blocks[i].Get()) block->NextStage();
  }
  CollectDirtys();
}

void ZUB_BlockUnion::OnBlockComplete() {
  for (const auto& block : _blocks) {
    if (block && !block->IsComplete()) return;
  }
  // Dropped before the raise, since the handler moves the repair level on to the next union and
  // this one has nothing more to hear.
  for (const auto& block : _blocks) {
    if (block) Unsubscribe(*block);
  }
  EVT_BLOCK_UNION_COMPLETE.Raise();
}

void ZUB_BlockUnion::Finish() {
  for (const auto& block : _blocks) {
    if (!block) continue;
    // Finish raises nothing, and with the subscriptions gone a restored union cannot report
    // completion a second time.
    Unsubscribe(*block);
    block->Finish();
  }
}

void ZUB_BlockUnion::Activate() { Owner().SetActive(true); }

