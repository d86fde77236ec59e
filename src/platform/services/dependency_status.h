#pragma once
// What the remote configuration service's dependency check found.

namespace kel {

/// The outcome of RemoteConfigService::CheckDependencies; 0 means the service can be used.
enum class DependencyStatus : int {
  available = 0,  // everything the service needs is there
  no_worker = 1,  // the service's worker thread could not be started
  disabled = 2,   // the program has switched the service off
};

/// The status's name as written in messages ("available", "no_worker", "disabled").
const char* DependencyStatusName(DependencyStatus status);

}  // namespace kel
