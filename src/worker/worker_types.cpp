/*
 * Binds the type and setting names that scene files use to the worker's component classes and
 * their members. The view record is bound separately because it is a plain struct held in a
 * component's list, not a component. Members not bound here, such as `_view_id`, are run-time
 * state.
 */
#include "worker/worker_types.h"

#include "platform/settings/settings.h"
#include "worker/zub_animation.h"
#include "worker/zub_brus_view.h"
#include "worker/zub_driver.h"
#include "worker/zub_equipment.h"
#include "worker/zub_ground.h"
#include "worker/zub_ground_view.h"
#include "worker/zub_input.h"
#include "worker/zub_stay_on_ground.h"
#include "worker/zub_wheel.h"

KEL_RECORD_FIELDS(ZUB_BrusView,
    kel::Setting("_RAD", &ZUB_BrusView::RAD),
    kel::Setting("_ANGLE_SPEED", &ZUB_BrusView::ANGLE_SPEED),
    kel::Setting("_MAIN_SPEED", &ZUB_BrusView::MAIN_SPEED),
    kel::Setting("_SLOW_EFFECT", &ZUB_BrusView::SLOW_EFFECT),
    kel::Setting("_POS", &ZUB_BrusView::POS),
    kel::Setting("_VIEW", &ZUB_BrusView::VIEW),
    kel::Setting("_IDLE", &ZUB_BrusView::IDLE),
    kel::Setting("_RUN", &ZUB_BrusView::RUN));

void RegisterWorkerTypes(kel::Registry& registry) {
  // An entry's place in `_VIEW_LIST` is its view id, so reordering changes which views jump: the
  // fourth entry is id 3, the first that does.
  registry.Add<ZUB_Animation>("ZUB_Animation", {
      kel::Setting("_JUMP", &ZUB_Animation::JUMP),
      kel::Setting("_SLOW_TIME", &ZUB_Animation::SLOW_TIME),
      kel::Setting("_VIEW_LIST", &ZUB_Animation::VIEW_LIST),
  });
  registry.Add<ZUB_Driver>("ZUB_Driver", {
      kel::Setting("_SPEED_TIME", &ZUB_Driver::SPEED_TIME),
      kel::Setting("_ANGULAR_TIME", &ZUB_Driver::ANGULAR_TIME),
  });
  // `STACK` is held as the interface IZUB_Station, whose `kReferenceName` supplies "ZUB_Stack" as
  // the type to name in scene files.
  registry.Add<ZUB_Equipment>("ZUB_Equipment", {
      kel::Setting("_STACK", &ZUB_Equipment::STACK),
  });
  registry.Add<ZUB_Ground>("ZUB_Ground");
  registry.Add<ZUB_GroundView>("ZUB_GroundView", {
      kel::Setting("_ADDITIONAL_HEIGH", &ZUB_GroundView::ADDITIONAL_HEIGH),
  });
  registry.Add<ZUB_StayOnGround>("ZUB_StayOnGround", {
      kel::Setting("_ADDITIONAL_HEIGH", &ZUB_StayOnGround::ADDITIONAL_HEIGH),
  });
  registry.Add<ZUB_Wheel>("ZUB_Wheel", {
      kel::Setting("_RAD", &ZUB_Wheel::RAD),
  });
  registry.Add<ZUB_Input>("ZUB_Input", {
      kel::Setting("_HINT_TO_HIDE", &ZUB_Input::HINT_TO_HIDE),
  });
}
