#pragma once
// The remote configuration service of a scene (a scene system:
// `scene.System<RemoteConfigService>()`). Its asynchronous steps run on the service's own worker
// thread and complete on the main thread: each completion is posted to the scene's queue, which
// the scene runs at the start of its next frame. The scene's end stops and joins the worker, and
// posted work never runs after the scene has ended.
//
// The remote side is what the program was given with --remote-config FILE (key -> number or
// flag), or nothing; SetRemoteValues stands for it.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/scene/scene.h"
#include "platform/services/config_value.h"
#include "platform/services/dependency_status.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_worker.h"
#include "platform/services/services_app.h"

namespace kel {

class RemoteConfigService : public SceneSystem {
 public:
  explicit RemoteConfigService(Scene& scene);
  /// Stops and joins the worker before anything it uses goes.
  ~RemoteConfigService() override;

  /// Starts the dependency check on the worker; `done` runs on the main thread, at the start of a
  /// later frame, with what it found (DependencyStatus::available unless SetDependencyStatus says
  /// otherwise; no_worker when the worker thread cannot start).
  void CheckDependencies(std::function<void(DependencyStatus)> done);
  /// The default application instance, made on the first call from the remote side's values.
  ServicesApp& DefaultApp();
  /// The default remote configuration instance (of the default app), made on the first call.
  RemoteConfig& DefaultRemoteConfig();

  /// What the remote side holds. Set it before the default app is made (before the first frame).
  void SetRemoteValues(ConfigDictionary values);
  /// Makes every later dependency check report `status`: how a host (or a test) switches the
  /// service off.
  void SetDependencyStatus(DependencyStatus status);
  /// Dependency checks started so far.
  int ChecksStarted() const { return _checks_started; }
  /// Blocks until the worker has no job queued or running; what the jobs posted then waits in the
  /// scene's queue for the next frame. Main thread only.
  void WaitIdle() { _worker.WaitIdle(); }

 private:
  Scene& _scene;
  ConfigDictionary _remote_values;
  std::unique_ptr<ServicesApp> _app;
  std::unique_ptr<RemoteConfig> _config;
  std::mutex _status_mutex;
  DependencyStatus _status = DependencyStatus::available;
  int _checks_started = 0;
  ServiceWorker _worker;  // last: joined first, while everything its jobs touch still stands
};

}  // namespace kel
