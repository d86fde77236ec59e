#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/log/assert.h"
#include "platform/object/object.h"

namespace kel {

class SceneObject;
class Scene;
class Transform;
class Container;
class Collider;
class Routine;
template <class T>
class ComponentList;
struct ComponentType;

/// Lifecycle hooks a component overrides; only overridden ones put it in the scene's lists.
enum Hook : uint16_t {
  kHookTick = 1 << 0,
  kHookLateTick = 1 << 1,
  kHookPhysicsTick = 1 << 2,
  kHookTriggerEnter = 1 << 3,
  kHookTriggerStay = 1 << 4,
  kHookTriggerExit = 1 << 5,
  kHookInstall = 1 << 6,  // has InstallBindings: may be an Installer, asked once at load
};

/// Base of every component. Lifecycle overrides must be public (the scene detects them by type).
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// The object this component is on.
  SceneObject& Owner() const {
    KEL_ASSERT(_owner, "Owner() of a component that is on no object: make components with AddComponent, not new");
    return *_owner;
  }
  /// The transform of its object.
  Transform& transform() const;
  /// The scene of its object.
  Scene& GetScene() const;
  /// Registered type, or null for a type the registry does not know.
  const ComponentType* Type() const { return _type; }

  bool Enabled() const { return _enabled; }
  /// Switches the component's own flag; enable or disable runs at once when its object is shown.
  void SetEnabled(bool enabled);
  /// True between an enable and the following disable call.
  bool IsActiveAndEnabled() const { return _live; }
  bool Started() const { return _started; }
  uint16_t Hooks() const { return _hooks; }

  /// Checks the settings a scene file gave, after every reference is set and before anything
  /// wakes; false with `error` set refuses the whole file.
  virtual bool CheckSettings(std::string& /*error*/) { return true; }
  /// How many copies of which template this component makes when it wakes (a pool's ready-made
  /// copies); 0 for none. The loader adds them to a level's object budget and refuses templates
  /// whose copies would make copies without end.
  virtual int64_t CopiesAtWake(const SceneObject*& /*template_object*/) const { return 0; }
  /// Pulls injected fields from the composition container. Runs before any wake, at scene load only.
  virtual void Inject(Container&) {}
  virtual void Wake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void FirstTick() {}
  virtual void Tick() {}
  virtual void LateTick() {}
  virtual void PhysicsTick() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDestroy() {}
  /// Editor validation: runs when a level designer's tool changes a setting, never in play.
  virtual void OnValidate() {}

  /// Starts a routine owned by this component; it runs to its first suspension at once.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  /// Calls `Method` on this component after `seconds` of game time.
  template <auto Method, class T>
  void Invoke(T* self, float seconds);
  void CancelInvokes();

 private:
  friend class Scene;
  friend class SceneObject;
  SceneObject* _owner = nullptr;
  const ComponentType* _type = nullptr;
  uint16_t _hooks = 0;
  bool _enabled = true;
  bool _woken = false;
  bool _live = false;  // in the enabled state
  bool _started = false;
  bool _start_pending = false;
  bool _destroy_queued = false;
  int32_t _list_index[3] = {-1, -1, -1};
  int32_t _type_list_index = -1;  // the place in its type's ComponentList, while a member
  template <class T>
  friend class ComponentList;
};

/// Hooks a component type overrides, found at compile time.
template <class T>
constexpr uint16_t HooksOf() {
  uint16_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::Tick), void (Component::*)()>) h |= kHookTick;
  if constexpr (!std::is_same_v<decltype(&T::LateTick), void (Component::*)()>) h |= kHookLateTick;
  if constexpr (!std::is_same_v<decltype(&T::PhysicsTick), void (Component::*)()>) h |= kHookPhysicsTick;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) h |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) h |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) h |= kHookTriggerExit;
  if constexpr (requires(T& t, Container& c) { t.InstallBindings(c); }) h |= kHookInstall;
  return h;
}

}  // namespace kel
