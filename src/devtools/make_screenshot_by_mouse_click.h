#pragma once
// The screenshot key of developers: every press of the right mouse button saves what the screen
// shows as Assets/Screenshots/Sreenshot<NN>_<width>x<height>__SceneID<scene>.png (below the
// working folder), numbered from 1 in each run, with the camera's pixel size and the scene's name.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"

class MakeScreenshotByMouseClick : public kel::Component {
 public:
  /// Where the shots go, relative to the working folder; made when missing.
  static constexpr std::string_view kFolder = "Assets/Screenshots";

  /// The camera whose size in pixels names the shots (scene setting); when it is not set, the
  /// scene's main camera at the time of the shot.
  kel::Ref<kel::Camera> mainCamera;
  /// Number of the next shot.
  int32_t counter = 1;

  void Tick() override;

  /// The file of shot `number` of a camera of `camera_pixels` in the scene `scene_name`.
  static std::string FileName(int32_t number, kel::Vec2 camera_pixels, std::string_view scene_name);
};
