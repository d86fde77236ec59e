#pragma once
#include "core/zub_storage.h"
#include "platform/compose/event.h"
#include "platform/scene/component.h"

class ZUB_Stuf;

/// Marks an object that collects money items: items it touches fly to it and their value is
/// added to the stored money.
class ZUB_PickUp : public kel::Component {
 public:
  /// Raised after an item's value was added, with that value (the sound and the "+N" pop).
  kel::Event<ZUB_PickUp*, int32_t> EVT_PICK_UP;
  kel::Ref<ZUB_Storage> _storage;

  /// Adds the item's value to the stored money (which plays the money effect and refreshes).
  void OnTake(ZUB_Stuf* stuf);

  void Inject(kel::Container& c) override;
};
