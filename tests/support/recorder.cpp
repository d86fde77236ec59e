#include "support/recorder.h"

#include "platform/scene/registry.h"

