/*
 * Brings the developer aids into the program through two calls: one registers the components with
 * the setting each exposes, the other declares the flags and queues their start callbacks.
 */
#include "devtools/devtools_types.h"

#include "devtools/autopaint.h"
#include "devtools/make_screenshot_by_mouse_click.h"
#include "devtools/simple_debug_console.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/app/running_platform.h"
#include "platform/settings/settings.h"
#include "platform/input/key_names.h"

void RegisterDevtoolsTypes(kel::Registry& registry) {
  registry.Add<MakeScreenshotByMouseClick>("MakeScreenshotByMouseClick", {
      kel::Setting("mainCamera", &MakeScreenshotByMouseClick::mainCamera),
  });
  registry.Add<SimpleDebugConsole>("SimpleDebugConsole", {
      kel::Setting("toggleKey", &SimpleDebugConsole::toggleKey),
  });
}

namespace devtools {

void Install(kel::AppExtensions& app) {
  autopaint::Install(app);
  app.DeclareFlag("--phone", "take developer input as a phone does (gestures instead of keys)");
  // The flag can only be acted on here, where both the scene and the given options are at hand;
  // without --phone the platform setting is left alone.
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--phone")) scene.System<kel::RunningPlatform>().SetPhone(true);
  });
}

}  // namespace devtools
