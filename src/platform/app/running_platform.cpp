#include "platform/app/running_platform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/app/options.h"

namespace kel {

RunningPlatform::RunningPlatform(Scene&) : _phone(BuiltForPhone()) {}

bool RunningPlatform::BuiltForPhone() {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
  return true;
#else
  return false;
#endif
}

namespace {

const bool kRegistered = [] {
  app::DeclareFlag("--phone", "take developer input as a phone does (gestures instead of keys)");
  app::AddStartHook([](Scene& scene, const AppOptions& options) {
    if (options.Has("--phone")) scene.System<RunningPlatform>().SetPhone(true);
  });
  return true;
}();

}  // namespace
}  // namespace kel
