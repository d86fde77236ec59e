#include "worker/worker_types.h"

#include "platform/content/settings.h"
#include "worker/zub_ground.h"
#include "worker/zub_ground_view.h"
#include "worker/zub_stay_on_ground.h"
#include "worker/zub_wheel.h"

void RegisterWorkerTypes(kel::Registry& registry) {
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
}
