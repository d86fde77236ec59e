/*
 * Switches the linked stack opposite to the equipment itself; without a stack nothing happens.
 */
#include "worker/zub_equipment.h"

#include "carrying/zub_stack.h"
#include "platform/scene/registry.h"

void ZUB_Equipment::OnEnable() {
  if (ZUB_Stack* stack = STACK.Get()) stack->Deactivate();
}

void ZUB_Equipment::OnDisable() {
  if (ZUB_Stack* stack = STACK.Get()) stack->Activate();
}

