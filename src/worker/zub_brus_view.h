#pragma once
#include <string>

#include "platform/object/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"
#include "worker/zub_equipment.h"

/// One view of a worker: the equipment it shows and how the worker moves and looks with it.
struct ZUB_BrusView {
  /// Radius given to the character mover in this view.
  float RAD = 0.5f;
  /// Turning speed, degrees per second.
  float ANGLE_SPEED = 0.0f;
  /// Moving speed before the equipment's bonus and the slow-downs, units per second.
  float MAIN_SPEED = 0.0f;
  /// Speed factor while a paint result holds the worker back.
  float SLOW_EFFECT = 1.0f;
  /// Marker whose local position is the model's offset in this view.
  kel::Ref<kel::Transform> POS;
  /// The equipment shown in this view; may be none.
  kel::Ref<ZUB_Equipment> VIEW;
  std::string IDLE;
  std::string RUN;
};

KEL_RECORD(ZUB_BrusView);
