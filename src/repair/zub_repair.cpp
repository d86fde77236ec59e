#include "repair/zub_repair.h"

#include "core/list_extension.h"
#include "platform/compose/container.h"
#include "platform/scene/registry.h"

void ZUB_Repair::Inject(kel::Container& c) {
  _signal = c.Resolve<kel::SignalBus>(this);
  _storage = c.Resolve<ZUB_Storage>(this);
}

void ZUB_Repair::Wake() {
  const int32_t saved = _storage ? _storage->Load("PROGRESS") : -1;
  _progress = saved < 0 ? 0 : saved;
  _current_block = ListExtension::Shift(BLOCKS);
  // Past the last union every further step finds none, so stop there (a large saved value must
  // not keep the load busy).
  for (int32_t i = 0; i < _progress && (_current_block || !BLOCKS.empty()); ++i) {
    if (ZUB_BlockUnion* done = _current_block.Get()) {
      done->Activate();
      done->Finish();
    }
    _current_block = ListExtension::Shift(BLOCKS);
  }
}

void ZUB_Repair::OnEnable() {
  if (ZUB_BlockUnion* current = _current_block.Get())
    current->EVT_BLOCK_UNION_COMPLETE.Subscribe<&ZUB_Repair::OnBlockComplete>(this);
}

void ZUB_Repair::OnDisable() {
  if (ZUB_BlockUnion* current = _current_block.Get())
    current->EVT_BLOCK_UNION_COMPLETE.Unsubscribe<&ZUB_Repair::OnBlockComplete>(this);
}

void ZUB_Repair::FirstTick() {
  if (_signal) _signal->Fire(ZUB_SignalStage(ZUB_BrushType::none));
  if (ZUB_BlockUnion* current = _current_block.Get()) current->Activate();
}

int32_t ZUB_Repair::GetCount() {
  ZUB_BlockUnion* current = _current_block.Get();
  return current ? current->GetCount() : 0;
}

void ZUB_Repair::OnBlockComplete() {
  // Runs inside the old union's advance loop: the next union wakes while its last stage completes.
  OnDisable();
  ++_progress;
  if (_storage) _storage->Save("PROGRESS", _progress);
  _current_block = ListExtension::Shift(BLOCKS);
  if (ZUB_BlockUnion* next = _current_block.Get()) {
    if (_signal) _signal->Fire(ZUB_SignalLevel(ZUB_LevelState::stage, 0));
    next->Activate();
    OnEnable();
  } else {
    if (_signal) _signal->Fire(ZUB_SignalLevel(ZUB_LevelState::win, 0));
    for (const auto& object : WIN_OPEN) {
      if (object) object->SetActive(true);
    }
  }
}

