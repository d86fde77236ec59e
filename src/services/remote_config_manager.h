#pragma once
// Starts the remote configuration at the scene's start, registers the defaults of the six
// advertising pacing keys and copies the values the service then holds into RemoteConfigValues.
// Every step after the service's asynchronous ones runs on the main thread.

#include "platform/scene/component.h"
#include "platform/services/dependency_status.h"

namespace kel {
class RemoteConfigService;
}  // namespace kel

/// Sits on a scene object of the services; has no settings.
class RemoteConfigManager : public kel::Component {
 public:
  /// Loads ServicesSettings: with the remote configuration switched off the component destroys
  /// itself; otherwise Initialize().
  void FirstTick() override;
  /// Starts the service's dependency check; its completion sets the defaults when the service is
  /// available, and otherwise logs one error line ending with the status's name.
  void Initialize();
  /// Registers the six defaults with the service; once they are set (or failed) the values are
  /// copied into RemoteConfigValues.
  void SetDefaultRemoteConfigValues();

 private:
  kel::RemoteConfigService& Service() const;
  void OnDependencies(kel::DependencyStatus status);
  void CopyValues() const;
};
