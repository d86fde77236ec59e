/*
 * Answers lookups from two dictionaries, the app's remote values copied at construction and the
 * defaults replaced as a whole by a worker job. One mutex keeps a lookup from meeting a
 * half-replaced dictionary.
 */
#include "platform/services/remote_config.h"

#include "platform/scene/scene.h"
#include "platform/services/service_worker.h"
#include "platform/services/services_app.h"

namespace kel {

RemoteConfig::RemoteConfig(const ServicesApp& app, ServiceWorker& worker, Scene& scene)
    : _remote(app.RemoteValues()), _worker(worker), _scene(scene) {}

void RemoteConfig::SetDefaultsAsync(ConfigDictionary defaults, std::function<void(bool all_set)> done) {
  // The job owns the defaults; the instance and the scene outlive the worker's thread (the
  // service joins it before either goes).
  std::function<void()> job = [this, defaults = std::move(defaults), done = std::move(done)]() mutable {
    // The map holds at most one empty key, so erase() returns 1 when there was one to refuse and 0
    // otherwise.
    const bool all_set = defaults.erase(std::string()) == 0;
    {
      std::lock_guard lock(_mutex);
      _defaults = std::move(defaults);
    }
    _scene.Post([done = std::move(done), all_set] {
      if (done) done(all_set);
    });
  };
  // Run() moves the job away only when it accepts it, so after a refusal the job is still whole
  // and can run on this thread.
  if (!_worker.Run(job)) job();
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(_mutex);
  if (auto it = _remote.find(key); it != _remote.end()) return ConfigValue(it->second, ConfigValue::Source::remote);
  if (auto it = _defaults.find(key); it != _defaults.end())
    return ConfigValue(it->second, ConfigValue::Source::default_value);
  return ConfigValue();
}

}  // namespace kel
