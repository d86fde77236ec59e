/*
 * Registers the remote configuration component under its class name, with no settings.
 */
#include "services/services_types.h"

#include "platform/scene/registry.h"
#include "services/remote_config_manager.h"

void RegisterServicesTypes(kel::Registry& registry) { registry.Add<RemoteConfigManager>("RemoteConfigManager"); }
