/*
 * Runs a scene from loading to its end: it owns the object tree, wakes and enables components,
 * ticks them each frame and destroys them. Bind and Begin install bindings, inject and then wake a
 * level built under a hidden staging object; Frame drives posted work, systems, first ticks,
 * physics, ticks, routines and delayed calls in a fixed order. Handlers may change the scene while
 * it is being walked, so loops go by index, removed entries are blanked rather than erased, and
 * queued destroys wait for the end of the frame.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"

namespace kel {

namespace {
// Indexes both _lists and a component's _list_index; RemoveFromLists loops over exactly these
// three.
enum ListId { kTickList = 0, kLateList = 1, kPhysicsList = 2 };
}

Scene::Scene(uint64_t seed) : _random(seed) {}

Scene::~Scene() { End(); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  KEL_ASSERT(!parent || &parent->GetScene() == this, "CreateObject() under a parent of another scene");
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  AttachTo(std::move(object), parent);
  // Sets the flag without waking anything. After End new objects stay hidden, so nothing added to
  // them wakes.
  raw->_shown = !_ended && (!parent || parent->IsShown());
  return raw;
}

// Hands ownership to the caller, keeping the order of the remaining siblings. Returns null if the
// object is not in the list it should be in.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
  auto& list = object._parent ? object._parent->_children : _roots;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list.erase(it);
      object._parent = nullptr;
      ++_hierarchy_version;
      return owned;
    }
  }
  return nullptr;
}

void Scene::AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  object->_parent = parent;
  object->_attach_stamp = ++_attach_count;
  ++_hierarchy_version;
  (parent ? parent->_children : _roots).push_back(std::move(object));
}

// ---- showing and hiding ----------------------------------------------------------------------

void Scene::ShowWalk(SceneObject& o) {
  // The parent's flag is enough to check, since it already depends on the ancestors above it.
  if (o._shown || !o._active || _ended) return;
  if (o._parent && !o._parent->_shown) return;
  o._shown = true;
  // Goes by index and rereads the size, because a Wake or OnEnable handler may add components and
  // move the vector's storage.
  for (size_t i = 0; i < o._components.size(); ++i) {
    if (!o._shown) return;  // a handler hid it again
    EnableComponent(*o._components[i]);
  }
  for (size_t i = 0; i < o._children.size(); ++i) {
    if (!o._shown) return;
    ShowWalk(*o._children[i]);
  }
}

void Scene::HideWalk(SceneObject& o) {
  if (!o._shown) return;
  // Cleared before any handler runs, so a nested HideWalk returns at once. Routines are stopped
  // below even for components that are not live, but delayed calls are kept and still fire while
  // the object is hidden.
  o._shown = false;
  for (size_t i = 0; i < o._components.size(); ++i) {
    if (o._shown) return;  // a handler showed it again
    Component& c = *o._components[i];
    if (c._live) DisableComponent(c);
    StopRoutines(c);
  }
  for (size_t i = 0; i < o._children.size(); ++i) {
    if (o._shown) return;
    HideWalk(*o._children[i]);
  }
}

void Scene::EnableComponent(Component& c) {
  if (c._live || c._destroy_queued) return;
  SceneObject& o = *c._owner;
  // Wake runs once in a component's life, and also for one that is disabled. It may hide the
  // object or enable this component through a nested call, so both are checked again before
  // OnEnable.
  if (!c._woken) {
    c._woken = true;
    c.Wake();
    if (!o._shown) return;
  }
  if (!c._enabled || c._live) return;
  c._live = true;
  c.OnEnable();
  // FirstTick is put off to RunPendingFirstTicks; the pending flag keeps a component that is
  // switched off and on before then from being queued twice.
  if (!c._started && !c._start_pending) {
    c._start_pending = true;
    _pending_start.emplace_back(&c);
  }
}

void Scene::DisableComponent(Component& c) {
  if (!c._live) return;
  c._live = false;
  c.OnDisable();
}

// ---- first ticks and the lists -----------------------------------------------------------------

void Scene::RunPendingFirstTicks() {
  std::vector<Ref<Component>> batch;
  while (!_pending_start.empty()) {
    // Components enabled by a FirstTick land in the emptied queue and are started in the next
    // round of this loop, still before the frame's physics and ticks.
    batch.swap(_pending_start);
    for (Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      c->_start_pending = false;
      if (c->_started || !c->_live) continue;  // started when it is enabled again
      StartComponent(*c);
    }
    batch.clear();
  }
}

void Scene::StartComponent(Component& c) {
  // Happens once per component. Disabling does not take it off the tick lists; Walk skips it while
  // _live is false, so enabling it again needs no new entry.
  c._started = true;
  if (c._hooks & kHookTick) AddToList(kTickList, c);
  if (c._hooks & kHookLateTick) AddToList(kLateList, c);
  if (c._hooks & kHookPhysicsTick) AddToList(kPhysicsList, c);
  c.FirstTick();
}

void Scene::AddToList(int which, Component& c) {
  TickList& l = _lists[which];
  c._list_index[which] = static_cast<int32_t>(l.items.size());
  l.items.push_back(&c);
}

void Scene::RemoveFromLists(Component& c) {
  for (int which = 0; which < 3; ++which) {
    const int32_t idx = c._list_index[which];
    if (idx < 0) continue;
    // Leaves a hole because a walk may be under way, and erasing would shift the entries it has
    // yet to visit. The stored index makes this constant time.
    _lists[which].items[static_cast<size_t>(idx)] = nullptr;
    _lists[which].holes = true;
    c._list_index[which] = -1;
  }
}

template <class Fn>
void Scene::Walk(int which, Fn&& fn) {
  TickList& l = _lists[which];
  // Closes holes only when no walk of this list is running. For example [A, null, B] becomes [A,
  // B], and B's stored index goes from 2 to 1.
  if (l.walking == 0 && l.holes) {
    size_t out = 0;
    for (Component* c : l.items) {
      if (!c) continue;
      c->_list_index[which] = static_cast<int32_t>(out);
      l.items[out++] = c;
    }
    l.items.resize(out);
    l.holes = false;
  }
  ++l.walking;
  // The count is fixed up front, so components added during the walk are first visited by the next
  // one.
  const size_t n = l.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = l.items[i];
    if (c && c->_live) fn(*c);
  }
  --l.walking;
}

// ---- the frame ------------------------------------------------------------------------------------

void Scene::Post(std::function<void()> work) {
  std::lock_guard lock(_posted_mutex);
  _posted.push_back(std::move(work));
}

void Scene::Frame(float dt) {
  KEL_ASSERT(!_ended, "Frame() after End(): the scene is over; make a new scene to play again");
  KEL_ASSERT(!_in_frame, "Frame() from inside a frame: a component or system ran the scene's frame itself");
  if (_ended) return;
  _in_frame = true;
  _dt = dt;
  ++_frame;
  _debug.Clear();
  {
    std::lock_guard lock(_posted_mutex);
    // Takes the work out under the lock and runs it after release, so a work item may itself call
    // Post; what it posts runs next frame.
    _posted_running.swap(_posted);
  }
  for (auto& work : _posted_running) work();
  _posted_running.clear();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->FeedInput(dt);
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->AfterInput(dt);

  RunPendingFirstTicks();

  _physics_accumulator += dt;
  int steps = 0;
  // Runs as many fixed steps as the elapsed time holds and carries the rest over. With a step of
  // 0.02, a frame of 0.05 runs two steps and keeps 0.01. The small tolerance stops rounding from
  // delaying a step that is due.
  while (_physics_accumulator >= kPhysicsStep - 1e-6f) {
    _physics_accumulator -= kPhysicsStep;
    if (++steps > kMaxPhysicsStepsPerFrame) {
      _physics_accumulator = 0.0f;  // far behind: drop the rest rather than spiral
      break;
    }
    // Code reading the scene's delta during a physics step sees the fixed step; the frame's own
    // value is put back afterwards.
    _dt = kPhysicsStep;
    Walk(kPhysicsList, [](Component& c) { c.PhysicsTick(); });
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->PhysicsStep(kPhysicsStep);
    _dt = dt;
  }

  Walk(kTickList, [](Component& c) { c.Tick(); });
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->AfterTicks(dt);
  RunRoutines(dt);
  RunDelayedCalls(dt);
  Walk(kLateList, [](Component& c) { c.LateTick(); });
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->AfterLateTicks(dt);

  // Advances after the ticks, so everything in a frame sees the time at which it began. Objects
  // queued for destruction also last until here, and the store commits after their OnDestroy
  // handlers have run.
  _time += dt;
  FlushDestroys();
  if (_store) _store->Commit();
  _in_frame = false;
}

// ---- routines and delayed calls ------------------------------------------------------------------

void Scene::StartRoutine(Component& owner, Routine routine) {
  // A Routine runs up to its first suspension when it is created, so it may already be finished
  // here. Recording the frame keeps its next resume from falling in the same frame.
  if (routine.Done()) return;
  _routines.push_back(RoutineEntry{&owner, owner.Id(), std::move(routine), _frame});
}

void Scene::StopRoutines(const Component& owner) {
  for (RoutineEntry& r : _routines) {
    // Only blanks the owner, since RunRoutines may be in the middle of the vector; it erases
    // blanked entries at its end.
    if (r.owner == &owner && r.owner_id == owner.Id()) r.owner = nullptr;
  }
}

void Scene::RunRoutines(float dt) {
  for (size_t i = 0; i < _routines.size(); ++i) {
    RoutineEntry& r = _routines[i];
    if (!r.owner || !Object::Alive(r.owner_id) || r.started_frame == _frame) continue;
    // Held locally during the step, because a routine that starts another may move the vector's
    // storage. If the step stops its own owner's routines, only the entry is blanked, and the
    // coroutine is destroyed after it has returned.
    Routine routine = std::move(r.routine);
    const bool more = routine.Step(dt);
    // The vector may have grown during the step; look the entry up again by index.
    RoutineEntry& again = _routines[i];
    if (more && again.owner) again.routine = std::move(routine);
    else again.owner = nullptr;
  }
  std::erase_if(_routines, [](const RoutineEntry& r) { return !r.owner || !Object::Alive(r.owner_id); });
}

void Scene::AddDelayedCall(Component& owner, void (*fn)(Component*), float seconds) {
  // Calls added while others run go to a side list, which keeps the entry being run in place and
  // makes them wait for the next frame's run.
  DelayedCall call{&owner, owner.Id(), fn, seconds};
  (_running_delayed ? _delayed_added : _delayed).push_back(call);
}

void Scene::CancelDelayedCalls(const Component& owner) {
  for (DelayedCall& d : _delayed) {
    if (d.owner == &owner) d.owner = nullptr;
  }
  for (DelayedCall& d : _delayed_added) {
    if (d.owner == &owner) d.owner = nullptr;
  }
}

void Scene::RunDelayedCalls(float dt) {
  _running_delayed = true;
  for (size_t i = 0; i < _delayed.size(); ++i) {
    DelayedCall& d = _delayed[i];
    if (!d.owner || !Object::Alive(d.owner_id)) {
      d.owner = nullptr;
      continue;
    }
    // A call due in 0.1 s with frames of 0.04 s goes to 0.06, 0.02 and then -0.02, firing in the
    // third run.
    d.left -= dt;
    if (d.left <= 0.0f) {
      Component* owner = d.owner;
      // Cleared before the call, so it fires once and the entry is dropped below.
      d.owner = nullptr;
      d.fn(owner);
    }
  }
  _running_delayed = false;
  std::erase_if(_delayed, [](const DelayedCall& d) { return !d.owner; });
  for (DelayedCall& d : _delayed_added) _delayed.push_back(d);
  _delayed_added.clear();
}

// ---- destroying ----------------------------------------------------------------------------------

void Scene::Destroy(SceneObject* object) {
  KEL_ASSERT(!object || &object->GetScene() == this, "Destroy() of an object of another scene");
  if (!object || object->_destroy_queued) return;
  object->_destroy_queued = true;
  // Queued as a Ref, so an object that has already gone with its parent reads as null in
  // FlushDestroys.
  _destroy_objects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->_destroy_queued) return;
  component->_destroy_queued = true;
  _destroy_components.emplace_back(component);
}

void Scene::DestroyImmediate(Component* component) {
  if (!component) return;
  RemoveComponentNow(*component);
}

void Scene::RemoveComponentNow(Component& c) {
  // OnDisable comes before OnDestroy, and a component that never woke gets neither. The tick lists
  // hold raw pointers, so it must leave them before it is erased.
  if (c._live) DisableComponent(c);
  if (c._woken) c.OnDestroy();
  RemoveFromLists(c);
  StopRoutines(c);
  CancelDelayedCalls(c);
  auto& list = c._owner->_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      list.erase(it);
      return;
    }
  }
}

void Scene::CallDestroy(SceneObject& o) {
  // Calls OnDestroy through the whole subtree, parents first, before anything is freed, so
  // handlers can still reach the other objects in it.
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component& c = *o._components[i];
    if (c._woken) c.OnDestroy();
    RemoveFromLists(c);
    StopRoutines(c);
    CancelDelayedCalls(c);
  }
  for (size_t i = 0; i < o._children.size(); ++i) CallDestroy(*o._children[i]);
}

void Scene::DestroyNow(SceneObject& o) {
  if (o._shown) HideWalk(o);
  CallDestroy(o);
  std::unique_ptr<SceneObject> owned = Detach(o);
  owned.reset();
}

void Scene::FlushDestroys() {
  // Repeats because an OnDestroy handler may queue more. In each round, components go before
  // objects.
  while (!_destroy_objects.empty() || !_destroy_components.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(_destroy_components);
    for (Ref<Component>& ref : components) {
      if (Component* c = ref.Get()) RemoveComponentNow(*c);
    }
    std::vector<Ref<SceneObject>> objects;
    objects.swap(_destroy_objects);
    for (Ref<SceneObject>& ref : objects) {
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
  }
}

// ---- beginning and ending ------------------------------------------------------------------------

namespace {

/// `c` as an installer, or null. Only types with InstallBindings are asked: a cast of every
/// component of a level costs more than the rest of the walk.
Installer* AsInstaller(Component& c) {
  return (c.Hooks() & kHookInstall) ? dynamic_cast<Installer*>(&c) : nullptr;
}

}  // namespace

bool Scene::Bind(SceneObject& staging, const Component*& failed, std::string& error) {
  // Both counts mark the state before this level's installers. If two errors were already there,
  // index 2 is the first new one and is the one reported, and TakeBack gets the same counts.
  const size_t bindings = _container.BindingCount();
  const size_t errors = _container.Errors().size();
  std::vector<Component*> all;
  staging.GetComponentsInChildren(all, true);
  for (Component* c : all) {
    Installer* installer = AsInstaller(*c);
    if (installer == nullptr) continue;
    installer->InstallBindings(_container);
    if (_container.Errors().size() > errors) {
      failed = c;
      error = _container.Errors()[errors];
      _container.TakeBack(bindings, errors);
      return false;
    }
  }
  // Begin compares these to decide whether the collected component list still holds.
  _bound_staging = staging.Id();
  _bound_components = std::move(all);
  _bound_changes = _objects.Changes();
  _bound_hierarchy = _hierarchy_version;
  return true;
}

void Scene::Begin(SceneObject& staging) {
  KEL_ASSERT(!_ended, "Begin() after End(): make a new scene to load a level again");
  KEL_ASSERT(&staging.GetScene() == this && !staging.IsShown(),
             "Begin() with a shown staging object: build the level under a hidden object, so nothing wakes before injection");
  // A level's components are walked once: the list Bind made serves while it still holds.
  std::vector<Component*> all;
  const bool bound = _bound_staging == staging.Id();
  // If the tree changed since Bind, only the list is collected again; the installers have already
  // run and are not run twice.
  if (bound && _bound_changes == _objects.Changes() && _bound_hierarchy == _hierarchy_version) {
    all = std::move(_bound_components);
  } else {
    staging.GetComponentsInChildren(all, true);
  }
  _bound_components = {};
  _bound_staging = ObjectId{};
  if (!bound) {
    for (Component* c : all) {
      if (Installer* installer = AsInstaller(*c)) installer->InstallBindings(_container);
    }
  }
  // Starts after all installers are done, so a component can receive a binding from an installer
  // that stands later in the level.
  for (Component* c : all) {
    KEL_ASSERT(!c->_woken, "a component woke before the scene injected it: was it shown before Begin()?");
    c->Inject(_container);
  }
  // Every object of the file is placed and counts as shown before any wake, so a wake may show
  // or hide any object of the level, wherever it stands in the file. Then the top-level objects
  // wake and enable in file order; whatever a handler already woke, or hid, is left as it is.
  // All at once: taking them one by one from the front would cost the square of their number.
  std::vector<std::unique_ptr<SceneObject>> staged = std::move(staging._children);
  staging._children.clear();
  std::vector<SceneObject*> roots;
  roots.reserve(staged.size());
  _roots.reserve(_roots.size() + staged.size());
  for (std::unique_ptr<SceneObject>& owned : staged) {
    SceneObject* o = owned.get();
    AttachTo(std::move(owned), nullptr);
    MarkShown(*o);
    roots.push_back(o);
  }
  // Its children have moved to the top level, so this frees only the staging object itself, before
  // any of the level's components wake.
  DestroyNow(staging);
  for (SceneObject* o : roots) WakeWalk(*o);
}

void Scene::MarkShown(SceneObject& o) {
  // Sets flags without calling handlers. A child reads its parent's flag, so parents must be
  // marked first.
  o._shown = o._active && (!o._parent || o._parent->_shown);
  for (size_t i = 0; i < o._children.size(); ++i) MarkShown(*o._children[i]);
}

void Scene::WakeWalk(SceneObject& o) {
  // ShowWalk would return at once here, since MarkShown has already set the flag. EnableComponent
  // skips components that are already live.
  for (size_t i = 0; i < o._components.size(); ++i) {
    if (!o._shown) return;
    EnableComponent(*o._components[i]);
  }
  for (size_t i = 0; i < o._children.size(); ++i) {
    if (!o._shown) return;
    WakeWalk(*o._children[i]);
  }
}

void Scene::End() {
  if (_ended) return;
  // Set first, so a handler that calls End again returns at once and ShowWalk shows nothing more.
  _ended = true;
  _routines.clear();
  _delayed.clear();
  _delayed_added.clear();
  // Runs OnDestroy for all roots before any is freed; OnDisable is not called on this path. The
  // systems are cleared last, so they outlive the objects.
  for (size_t i = 0; i < _roots.size(); ++i) CallDestroy(*_roots[i]);
  _roots.clear();
  for (auto& l : _lists) l.items.clear();
  _pending_start.clear();
  _systems.clear();
}

SceneObject* Scene::Find(std::string_view path) const {
  SceneObject* o = nullptr;
  bool first = true;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // The first part names a top-level object, later parts name children: "Level/Door" finds the
    // root "Level", then its child "Door". The first root of that name is taken, with no second
    // try at another if the rest of the path fails.
    if (first) {
      for (const auto& r : _roots) {
        if (r->Name() == head) {
          o = r.get();
          break;
        }
      }
      first = false;
    } else {
      o = o->FindChild(head);
    }
    if (!o || slash == std::string_view::npos) return o;
    path = path.substr(slash + 1);
  }
}

void Scene::Fail(const std::string& message) {
  log::Error(message);
  // Keeps the first failure; later ones are only logged. An empty message is replaced so that
  // _failure is never left empty.
  if (_failure.empty()) _failure = message.empty() ? "the run failed" : message;
  RequestStop();
}

}  // namespace kel
