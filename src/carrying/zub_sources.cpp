#include "carrying/zub_sources.h"

#include "platform/scene/registry.h"

