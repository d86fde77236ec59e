/*
 * Carries the pacing values from the settings file through the remote configuration service into
 * the static RemoteConfigValues. Each stage is started by the one before it: the settings gate,
 * the dependency check, the registration of the defaults, then the copy. The two asynchronous
 * waits lie before the defaults and before the copy, so a reader of RemoteConfigValues sees zeros
 * until the last stage has run. When the gate or the dependency check stops the chain, the copy is
 * never reached.
 */
#include "services/remote_config_manager.h"

#include <string>

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/services/remote_config_service.h"
#include "services/remote_config_values.h"
#include "services/services_settings.h"

void RemoteConfigManager::FirstTick() {
  const ServicesSettings settings = ServicesSettings::Load();
  if (!settings.use_remote_config) {
    // The return keeps a component marked for destruction from starting the dependency check.
    GetScene().Destroy(this);
    return;
  }
  Initialize();
}

void RemoteConfigManager::Initialize() {
  // A completion finds the component through a handle: it does nothing once the component is gone.
  kel::Ref<RemoteConfigManager> self(this);
  Service().CheckDependencies([self](kel::DependencyStatus status) {
    if (self) self->OnDependencies(status);
  });
}

void RemoteConfigManager::OnDependencies(kel::DependencyStatus status) {
  if (status != kel::DependencyStatus::available) {
    kel::log::Error(std::string("Could not resolve all dependencies of the remote configuration service: ") +
                    kel::DependencyStatusName(status));
    return;
  }
  kel::RemoteConfigService& service = Service();
  service.DefaultApp();
  service.DefaultRemoteConfig();
  SetDefaultRemoteConfigValues();
}

void RemoteConfigManager::SetDefaultRemoteConfigValues() {
  kel::RemoteConfig& config = Service().DefaultRemoteConfig();
  // Read anew instead of being handed on from FirstTick; should this second read fail, zeros are
  // registered as the defaults.
  const ServicesSettings settings = ServicesSettings::Load();
  kel::ConfigDictionary defaults;
  // The key strings must match those in CopyValues letter for letter, or the copy asks for a key
  // that got no default here.
  defaults["int_grace_time"] = settings.int_grace_time;
  defaults["int_grace_level"] = settings.int_grace_level;
  defaults["cooldown_between_INTs"] = settings.cooldown_between_INTs;
  defaults["cooldown_after_RVs"] = settings.cooldown_after_RVs;
  // These two have no counterpart in ServicesSettings, so their defaults are fixed in code.
  defaults["Show_int_if_fail"] = false;
  defaults["INT_in_stage"] = false;
  kel::Ref<RemoteConfigManager> self(this);
  // Whether every default was taken or not, the values the service now holds are copied.
  config.SetDefaultsAsync(std::move(defaults), [self](bool) {
    if (self) self->CopyValues();
  });
}

// Each conversion follows the type of the target field: durations as double, the level as a 64-bit
// integer, the switches as bool.
void RemoteConfigManager::CopyValues() const {
  kel::RemoteConfigService& service = Service();
  RemoteConfigValues::int_grace_time = service.DefaultRemoteConfig().GetValue("int_grace_time").AsDouble();
  RemoteConfigValues::int_grace_level = service.DefaultRemoteConfig().GetValue("int_grace_level").AsInt64();
  RemoteConfigValues::cooldown_between_INTs = service.DefaultRemoteConfig().GetValue("cooldown_between_INTs").AsDouble();
  RemoteConfigValues::cooldown_after_RVs = service.DefaultRemoteConfig().GetValue("cooldown_after_RVs").AsDouble();
  RemoteConfigValues::Show_int_if_fail = service.DefaultRemoteConfig().GetValue("Show_int_if_fail").AsBool();
  RemoteConfigValues::INT_in_stage = service.DefaultRemoteConfig().GetValue("INT_in_stage").AsBool();
}

kel::RemoteConfigService& RemoteConfigManager::Service() const { return GetScene().System<kel::RemoteConfigService>(); }
