#pragma once
// A remote configuration instance: default values set by the game, remote values from its app,
// read key by key. Values may be read on the main thread while defaults are being set on the
// worker.

#include <functional>
#include <mutex>
#include <string>

#include "platform/services/config_value.h"

namespace kel {

class Scene;
class ServiceWorker;
class ServicesApp;

class RemoteConfig {
 public:
  /// An instance of `app` whose asynchronous work runs on `worker` and completes on `scene`'s main
  /// thread. The remote values are the app's, taken now.
  RemoteConfig(const ServicesApp& app, ServiceWorker& worker, Scene& scene);
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  /// Replaces the defaults with `defaults` on the worker, then posts `done` to the main thread
  /// (at the start of a later frame) with whether every entry was taken: an entry with an empty
  /// key is refused, the others are still set. Without a worker the defaults are set at once and
  /// `done` is still posted.
  void SetDefaultsAsync(ConfigDictionary defaults, std::function<void(bool all_set)> done);
  /// The value of `key`: the remote one when the remote side holds it, else the default, else an
  /// empty value (0, 0, false).
  ConfigValue GetValue(const std::string& key) const;

 private:
  mutable std::mutex _mutex;
  ConfigDictionary _remote;
  ConfigDictionary _defaults;
  ServiceWorker& _worker;
  Scene& _scene;
};

}  // namespace kel
