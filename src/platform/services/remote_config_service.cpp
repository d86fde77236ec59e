/*
 * Runs dependency checks on a worker thread and posts their results to the scene, and makes the
 * default app and configuration on first use. The remote values pass from this service into the
 * app and from there into the configuration, each holding its own copy, which is why they must be
 * set before the app exists.
 */
#include "platform/services/remote_config_service.h"

#include "platform/log/assert.h"

namespace kel {

RemoteConfigService::RemoteConfigService(Scene& scene) : _scene(scene) {}

RemoteConfigService::~RemoteConfigService() { _worker.Stop(); }

void RemoteConfigService::CheckDependencies(std::function<void(DependencyStatus)> done) {
  ++_checks_started;
  std::function<void()> job = [this, done] {
    // The service is built in: it needs its worker, which is running this job, and nothing else,
    // unless the program switched it off.
    DependencyStatus status;
    {
      // The status is set on another thread than the one this job runs on.
      std::lock_guard lock(_status_mutex);
      status = _status;
    }
    _scene.Post([done, status] {
      if (done) done(status);
    });
  };
  if (!_worker.Run(job)) {
    // The job captured a copy of the callback, so it is still at hand here to report the refusal.
    _scene.Post([done] {
      if (done) done(DependencyStatus::no_worker);
    });
  }
}

ServicesApp& RemoteConfigService::DefaultApp() {
  if (!_app) _app = std::make_unique<ServicesApp>(_remote_values);
  return *_app;
}

RemoteConfig& RemoteConfigService::DefaultRemoteConfig() {
  if (!_config) _config = std::make_unique<RemoteConfig>(DefaultApp(), _worker, _scene);
  return *_config;
}

void RemoteConfigService::SetRemoteValues(ConfigDictionary values) {
  KEL_ASSERT(!_app, "SetRemoteValues() after the default app was made: give the remote values before the first frame");
  _remote_values = std::move(values);
}

void RemoteConfigService::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(_status_mutex);
  _status = status;
}

}  // namespace kel
