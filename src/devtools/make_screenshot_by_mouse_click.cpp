/*
 * Turns a right click into a capture request: Tick finds a camera, builds the file name, makes the
 * folder and hands the path to ScreenCapture. The counter moves on only after a request, so a
 * click without a camera uses up no number.
 */
#include "devtools/make_screenshot_by_mouse_click.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/render/screen_capture.h"
#include "platform/scene/scene.h"

namespace {

// A shot asked for into a missing folder would be lost without a word: the folder is made first.
void MakeFolder() {
  const std::filesystem::path folder(MakeScreenshotByMouseClick::kFolder);
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return;
  // Makes both levels of the path and puts a failure in ec instead of throwing. Tick is not told
  // of it and requests the shot all the same.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    kel::log::Warning("screenshot: cannot make the folder " + folder.string() + ": " +
                      (ec ? ec.message() : std::string("it exists but is not a folder")));
  }
}

}  // namespace

std::string MakeScreenshotByMouseClick::FileName(int32_t number, kel::Vec2 camera_pixels, std::string_view scene_name) {
  char size[64];
  // Shot 3 at 540 x 960 in scene Road ends in Sreenshot03_540x960__SceneIDRoad.png; from 100 on
  // the number takes three digits.
  std::snprintf(size, sizeof size, "%02d_%ldx%ld", static_cast<int>(number), std::lround(camera_pixels.x),
                std::lround(camera_pixels.y));
  std::string name;
  name.append(kFolder).append("/Sreenshot").append(size).append("__SceneID").append(scene_name).append(".png");
  return name;
}

void MakeScreenshotByMouseClick::Tick() {
  kel::Scene& scene = GetScene();
  if (!scene.System<kel::InputState>().MouseWentDown(kel::MouseButton::right)) return;
  const kel::Camera* camera = mainCamera ? mainCamera.Get() : kel::Camera::Main(scene);
  if (!camera) {
    kel::log::Warning("screenshot: no camera to take the shot's size from; nothing saved");
    return;
  }
  const std::string path = FileName(counter, camera->PixelSize(), scene.Name());
  MakeFolder();
  scene.System<kel::ScreenCapture>().Request(path);
  ++counter;
}
