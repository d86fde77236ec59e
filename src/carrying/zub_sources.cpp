#include "carrying/zub_sources.h"

#include "platform/scene/registry.h"

KEL_COMPONENT(ZUB_Sources);
