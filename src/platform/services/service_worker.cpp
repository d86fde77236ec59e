#include "platform/services/service_worker.h"

#include <system_error>

namespace kel {

ServiceWorker::~ServiceWorker() { Stop(); }

bool ServiceWorker::Run(std::function<void()>& job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A build without threads (a web page) runs each job at once, in order, on the main thread;
  // what a job hands back still reaches the game through the scene's queue, as from a thread.
  if (_stopping) return false;
  _jobs.push_back(std::move(job));
  if (_busy) return true;  // a job queued by a job runs after it
  _busy = true;
  while (!_jobs.empty()) {
    std::function<void()> next = std::move(_jobs.front());
    _jobs.pop_front();
    next();
  }
  _busy = false;
  return true;
#endif
  std::lock_guard lock(_mutex);
  if (_stopping) return false;
  if (!_thread.joinable()) {
    try {
      _thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  _jobs.push_back(std::move(job));
  _wake.notify_one();
  return true;
}

void ServiceWorker::WaitIdle() {
  std::unique_lock lock(_mutex);
  // An empty queue is not enough: the last job has already left it while it still runs.
  _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

void ServiceWorker::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    _jobs.clear();
    _wake.notify_one();
  }
  if (_thread.joinable()) _thread.join();
  _idle.notify_all();
}

void ServiceWorker::Loop() {
  std::unique_lock lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
    // Checked before the queue, so stopping wins over waiting jobs.
    if (_stopping) break;
    std::function<void()> job = std::move(_jobs.front());
    _jobs.pop_front();
    _busy = true;
    lock.unlock();
    job();
    job = nullptr;  // whatever the job holds goes here, on the worker, outside the lock
    lock.lock();
    _busy = false;
    if (_jobs.empty()) _idle.notify_all();
  }
  _busy = false;
  _idle.notify_all();
}

}  // namespace kel
