#pragma once
// The thread on which the services do their asynchronous work. Jobs run one at a time, in the
// order they were queued; what a job hands back to the game it posts to the scene's main-thread
// queue itself.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kel {

class ServiceWorker {
 public:
  ServiceWorker() = default;
  /// Stops the worker (see Stop).
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  /// Queues `job` (moved from), starting the thread on first use. False, with nothing queued and
  /// `job` left as it was, when the thread cannot be started or the worker has stopped.
  bool Run(std::function<void()>& job);
  /// Blocks until no job is queued or running. Never call it from a job.
  void WaitIdle();
  /// Drops the jobs not yet started, waits for the running one and joins the thread; later Run
  /// calls return false. Safe to call twice.
  void Stop();

 private:
  void Loop();

  std::mutex _mutex;
  std::condition_variable _wake;  // a job was queued, or the worker stops
  std::condition_variable _idle;  // the queue ran dry
  std::deque<std::function<void()>> _jobs;
  bool _busy = false;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace kel
