#include "prototype/ui_manager.h"

#include "platform/scene/registry.h"

