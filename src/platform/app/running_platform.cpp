/*
 * Settles at compile time whether the build is for a phone; a new RunningPlatform starts from that
 * answer.
 */
#include "platform/app/running_platform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace kel {

RunningPlatform::RunningPlatform(Scene&) : _phone(BuiltForPhone()) {}

bool RunningPlatform::BuiltForPhone() {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
  return true;
#else
  return false;
#endif
}

}  // namespace kel
