/*
 * Enabling hides the parked copy, disabling shows it; a null `STACK` skips both.
 */
#include "worker/zub_equipment.h"

void ZUB_Equipment::OnEnable() {
  if (IZUB_Station* stack = STACK.Get()) stack->Deactivate();
}

void ZUB_Equipment::OnDisable() {
  if (IZUB_Station* stack = STACK.Get()) stack->Activate();
}

