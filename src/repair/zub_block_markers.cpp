#include "repair/zub_block_markers.h"

#include "platform/scene/registry.h"

KEL_COMPONENT(ZUB_BlockGui);
KEL_COMPONENT(ZUB_BlockLines);
