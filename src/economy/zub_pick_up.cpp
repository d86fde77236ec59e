/*
 * Adds a taken item's value to the stored money, then raises the event, so listeners run after the
 * addition.
 */
#include "economy/zub_pick_up.h"

#include "economy/zub_stuf.h"
#include "platform/compose/container.h"

void ZUB_PickUp::Inject(kel::Container& c) { _storage = c.Resolve<ZUB_Storage>(this); }

void ZUB_PickUp::OnTake(ZUB_Stuf* stuf) {
  ZUB_Storage* storage = _storage.Get();
  if (!storage || !stuf) return;
  storage->MONEY(storage->MONEY() + stuf->GetNum());
  EVT_PICK_UP.Raise(this, stuf->GetNum());
}
