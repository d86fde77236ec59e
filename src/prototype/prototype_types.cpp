/*
 * Binds the prototype's components to the registry, one Add call for a type, with the settings
 * that can be given from outside. References to other components and objects are bound in the same
 * way as plain numbers. Working state stays out of the lists even where the member is public, so a
 * new public field becomes a setting only once it is added here.
 */
#include "prototype/prototype_types.h"

#include "platform/settings/settings.h"
#include "prototype/camera_move.h"
#include "prototype/checking_point_inside_polygon.h"
#include "prototype/draw.h"
#include "prototype/draw3.h"
#include "prototype/move_system.h"
#include "prototype/pin.h"
#include "prototype/ray.h"
#include "prototype/test.h"
#include "prototype/test2.h"
#include "prototype/ui_manager.h"

void RegisterPrototypeTypes(kel::Registry& registry) {
  registry.Add<CameraMove>("CameraMove", {
      kel::Setting("cameraTransform", &CameraMove::cameraTransform),
      kel::Setting("target", &CameraMove::target),
      kel::Setting("moveSystem", &CameraMove::moveSystem),
  });
  registry.Add<CheckingPointInsidePolygon>("CheckingPointInsidePolygon");
  // The mesh pointers, vertex copies and indexesArea are public in Draw but are working data, so
  // they are not bound.
  registry.Add<Draw>("Draw", {
      kel::Setting("checkingPointInsidePolygon", &Draw::checkingPointInsidePolygon),
      kel::Setting("target", &Draw::target),
      kel::Setting("polygonPointsTransform", &Draw::polygonPointsTransform),
      kel::Setting("r", &Draw::r),
      kel::Setting("h", &Draw::h),
      kel::Setting("h2", &Draw::h2),
  });
  registry.Add<Draw3>("Draw3");
  // `move` and the two callbacks are set by code while running and have no key.
  registry.Add<MoveSystem>("MoveSystem", {
      kel::Setting("speed", &MoveSystem::speed),
      kel::Setting("joystickControl", &MoveSystem::joystickControl),
      kel::Setting("navigationAgent", &MoveSystem::navigationAgent),
  });
  // `block` is left out: it is the state after a drop, not a setting.
  registry.Add<Pin>("Pin", {
      kel::Setting("button", &Pin::button),
  });
  registry.Add<Ray>("Ray", {
      kel::Setting("layerNumber", &Ray::layerNumber),
      kel::Setting("draw", &Ray::draw),
  });
  registry.Add<Test>("Test");
  registry.Add<Test2>("Test2", {
      kel::Setting("checkingPoint", &Test2::checkingPoint),
      kel::Setting("polygonPointsTransform", &Test2::polygonPointsTransform),
      kel::Setting("pointsTransform", &Test2::pointsTransform),
  });
  registry.Add<UiManager>("UiManager", {
      kel::Setting("joystick", &UiManager::joystick),
  });
}
