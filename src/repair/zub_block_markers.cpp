#include "repair/zub_block_markers.h"

#include "platform/scene/registry.h"

