#include "support/recorder.h"

#include "platform/scene/registry.h"

KEL_COMPONENT(test::Recorder);
