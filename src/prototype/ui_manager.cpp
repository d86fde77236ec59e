#include "prototype/ui_manager.h"

#include "platform/scene/registry.h"

KEL_COMPONENT(UiManager, kel::Setting("joystick", &UiManager::joystick));
