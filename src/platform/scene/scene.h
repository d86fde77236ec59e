#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/compose/container.h"
#include "platform/compose/signal_bus.h"
#include "platform/math/random.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"
#include "platform/object/object_table.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"

namespace kel {

class KeyValueStore;
class Scene;

/// A component that makes the scene's bindings (the composition root). The scene runs every
/// installer before it injects any component.
class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(Container& container) = 0;
};

/// An engine service attached to a scene (physics, navigation, tweens...). Hooks run in the frame
/// at the points named below; systems are created on first use and live as long as the scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// First in the frame, after posted work: feeders (the window, a replay) fill the input state.
  virtual void FeedInput(float /*dt*/) {}
  /// After every feeder, before first ticks: readers of raw input that game ticks rely on
  /// (the interface's pointer-over and selection tests).
  virtual void AfterInput(float /*dt*/) {}
  /// Inside each fixed physics step, after the components' physics ticks.
  virtual void PhysicsStep(float /*step*/) {}
  /// After the components' ticks, before routines.
  virtual void AfterTicks(float /*dt*/) {}
  /// After late ticks, before destroys.
  virtual void AfterLateTicks(float /*dt*/) {}
};

/// The scene: objects, the lifecycle driver and the frame loop.
///
/// Frame order: posted work; systems feed input, then read it; pending first ticks (repeated until none); fixed physics steps of
/// 0.02 s (physics ticks, then systems: trigger enter/stay); ticks; systems; routines and delayed
/// calls; late ticks; systems; deferred destroys; one storage commit.
class Scene {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  /// An empty scene whose random source starts from `seed`.
  explicit Scene(uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// Makes an active object with no components, at the top level or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Deep copy of `original` with its settings; references inside the copied subtree point into
  /// the copy. The copy is as active as the original, is placed under `parent` (top level when
  /// null) and is not injected; its wake and enable run inside the call when it is shown.
  /// Null, with nothing built, when a component of the subtree has no registered type (its
  /// settings could not be copied): the scene then fails (Fail), naming the object and the type.
  SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);

  /// Destroys at the end of the frame (disable, then destroy calls); references then read empty.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  /// Destroys a component at once (disable, destroy call, removal).
  void DestroyImmediate(Component* component);

  /// Runs one frame of `dt` seconds.
  void Frame(float dt);
  /// Time of the current frame, or the step length inside physics calls.
  float DeltaTime() const { return _dt; }
  double Time() const { return _time; }
  int64_t FrameCount() const { return _frame; }

  size_t RootCount() const { return _roots.size(); }
  /// Top-level object `index`, below RootCount().
  SceneObject* Root(size_t index) const {
    KEL_ASSERT(index < _roots.size(), "Root(i) with i past the last top-level object: compare with RootCount() first");
    return _roots[index].get();
  }
  /// First top-level object with this name (or a "/"-separated path of names), or null.
  SceneObject* Find(std::string_view path) const;
  /// First T on a shown object, top level first, depth first.
  template <class T>
  T* FindFirst() const;
  template <class T>
  void FindAll(std::vector<T*>& out, bool include_hidden = false) const;

  /// The scene's one seeded random source: the same seed and the same input give the same run.
  ::kel::Random& Random() { return _random; }
  /// The ids of this scene's objects.
  const ObjectTable& Objects() const { return _objects; }
  /// The latest version handed out to any of this scene's transforms: unchanged means no
  /// transform of the scene changed.
  uint64_t LatestTransformVersion() const { return _transform_version; }
  /// Grows whenever an object is attached to or detached from a parent (or the top level):
  /// unchanged means every object keeps its place in the hierarchy.
  uint64_t HierarchyVersion() const { return _hierarchy_version; }

  SignalBus& Signals() { return _signals; }
  Container& GetContainer() { return _container; }
  DebugDraw& Debug() { return _debug; }

  /// The save store committed at the end of every frame; may be null (nothing is saved).
  KeyValueStore* Store() const { return _store; }
  void SetStore(KeyValueStore* store) { _store = store; }

  /// Name of the scene (the level file's stem).
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  /// The system of type S, made on first use with S(Scene&).
  template <class S>
  S& System();
  template <class S>
  S* FindSystem() const;

  /// Hands work to the main thread from any thread; it runs at the start of the next frame.
  void Post(std::function<void()> work);

  /// Starts a scene the loader built under the hidden object `staging`: runs the bindings of
  /// every Installer component, injects every component, then moves staging's children to the
  /// top level in order, which wakes and enables them; staging itself is removed.
  void Begin(SceneObject& staging);
  /// Runs the bindings of every Installer below `staging` ahead of Begin (which then does not run
  /// them again). False when one clashes with an earlier binding (a single instance bound twice):
  /// every binding this call made is taken back, `failed` is the installer and `error` says why.
  bool Bind(SceneObject& staging, const Component*& failed, std::string& error);

  /// Removes a staging object of a failed load; nothing under it was ever woken.
  void DiscardStaging(SceneObject& staging) { DestroyNow(staging); }

  /// Asks the program running the scene to stop after the current frame (a developer aid that is
  /// done, a finished check). The frame itself runs to its end.
  void RequestStop() { _stop_requested = true; }
  bool StopRequested() const { return _stop_requested; }
  /// Marks the run as failed by a mistake found inside it (a clone the engine cannot make):
  /// logs `message` as an error and asks to stop after the current frame, which runs to its end
  /// (nothing is thrown). The first failure is kept; the program reports it and exits with 1.
  void Fail(const std::string& message);
  /// The first failure of the scene; empty while there is none.
  const std::string& Failure() const { return _failure; }

  /// Ends the scene: destroy calls for every woken component, then everything is freed.
  void End();
  bool Ended() const { return _ended; }

  // Used by the runtime itself.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void AddDelayedCall(Component& owner, void (*fn)(Component*), float seconds);
  void CancelDelayedCalls(const Component& owner);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  struct TickList {
    std::vector<Component*> items;
    int walking = 0;
    bool holes = false;
  };
  struct RoutineEntry {
    Component* owner;
    ObjectId owner_id;
    Routine routine;
    int64_t started_frame;
  };
  struct DelayedCall {
    Component* owner;
    ObjectId owner_id;
    void (*fn)(Component*);
    float left;
  };

  void ShowWalk(SceneObject& object);
  void MarkShown(SceneObject& object);
  void WakeWalk(SceneObject& object);
  void HideWalk(SceneObject& object);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunPendingFirstTicks();
  void StartComponent(Component& c);
  void AddToList(int which, Component& c);
  void RemoveFromLists(Component& c);
  template <class Fn>
  void Walk(int which, Fn&& fn);
  void FlushDestroys();
  void DestroyNow(SceneObject& object);
  void CallDestroy(SceneObject& object);
  void RemoveComponentNow(Component& c);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent);
  void RunRoutines(float dt);
  void RunDelayedCalls(float dt);

  // First, so that it outlives every object of the scene.
  ObjectTable _objects;
  ObjectId _bound_staging;  // the staging root whose bindings Bind already ran
  // The components Bind found below it, for Begin while nothing was made, destroyed or moved since.
  std::vector<Component*> _bound_components;
  uint64_t _bound_changes = 0;
  uint64_t _bound_hierarchy = 0;
  uint64_t _transform_version = 0;
  uint64_t _hierarchy_version = 0;
  uint64_t _attach_count = 0;
  ::kel::Random _random;

  std::string _name;
  std::vector<std::unique_ptr<SceneObject>> _roots;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> _systems;
  SignalBus _signals;
  Container _container;
  DebugDraw _debug;
  KeyValueStore* _store = nullptr;

  TickList _lists[3];  // tick, late tick, physics tick
  std::vector<Ref<Component>> _pending_start;
  std::vector<Ref<SceneObject>> _destroy_objects;
  std::vector<Ref<Component>> _destroy_components;
  std::vector<RoutineEntry> _routines;
  std::vector<DelayedCall> _delayed;
  std::vector<DelayedCall> _delayed_added;
  bool _running_delayed = false;

  std::mutex _posted_mutex;
  std::vector<std::function<void()>> _posted;
  std::vector<std::function<void()>> _posted_running;

  float _dt = 1.0f / 60.0f;
  double _time = 0.0;
  int64_t _frame = 0;
  float _physics_accumulator = 0.0f;
  bool _ended = false;
  bool _stop_requested = false;
  std::string _failure;
  bool _in_frame = false;
};

template <class T>
T* Scene::FindFirst() const {
  for (const auto& root : _roots) {
    if (!root->ActiveSelf()) continue;
    if (T* t = root->GetComponentInChildren<T>()) return t;
  }
  return nullptr;
}

template <class T>
void Scene::FindAll(std::vector<T*>& out, bool include_hidden) const {
  for (const auto& root : _roots) {
    if (!include_hidden && !root->ActiveSelf()) continue;
    root->GetComponentsInChildren<T>(out, include_hidden);
  }
}

template <class S>
S& Scene::System() {
  if (S* s = FindSystem<S>()) return *s;
  auto made = std::make_unique<S>(*this);
  S* raw = made.get();
  _systems.emplace_back(std::type_index(typeid(S)), std::move(made));
  return *raw;
}

template <class S>
S* Scene::FindSystem() const {
  for (const auto& [type, system] : _systems) {
    if (type == std::type_index(typeid(S))) return static_cast<S*>(system.get());
  }
  return nullptr;
}

template <auto Method, class T>
void Component::Invoke(T* self, float seconds) {
  GetScene().AddDelayedCall(*self, [](Component* c) { (static_cast<T*>(c)->*Method)(); }, seconds);
}

}  // namespace kel
