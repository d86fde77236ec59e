#pragma once
// Per-object multicast events. A subscription is a (receiver, member function) pair given as
// template arguments, so a new pair made for unsubscribing compares equal to the old one.
// A raise calls the subscribers as they stood when it began: changes made during a raise (by
// anyone, from any depth of nesting) take effect from the next raise. Raising allocates nothing.

#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/scene/object.h"

namespace kel {

template <class... Args>
class Event {
 public:
  using Thunk = void (*)(void* receiver, Args... args);

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { Release(); }

  /// Appends the subscription `receiver->*Method`. The same pair may be subscribed more than once.
  template <auto Method, class R>
  void Subscribe(R* receiver) {
    Add(static_cast<void*>(receiver), &Call<Method, R>, IdOf(receiver));
  }
  /// Removes the first subscription of `receiver->*Method`, if any.
  template <auto Method, class R>
  void Unsubscribe(R* receiver) {
    Remove(static_cast<void*>(receiver), &Call<Method, R>);
  }
  /// Subscription of a plain function with a context pointer (tests, adapters).
  void Subscribe(void* context, Thunk fn) { Add(context, fn, ObjectId{}); }
  void Unsubscribe(void* context, Thunk fn) { Remove(context, fn); }

  /// Calls every subscriber in subscription order. Subscribers whose receiver was destroyed are skipped.
  void Raise(Args... args) {
    List* list = _list;
    if (!list || list->subs.empty()) return;
    ++list->iterating;
    const size_t n = list->subs.size();
    for (size_t i = 0; i < n; ++i) {
      const Sub& s = list->subs[i];
      if (s.id.slot != 0 && !Object::Alive(s.id)) continue;
      s.fn(s.receiver, args...);
    }
    if (--list->iterating == 0 && list->detached) delete list;
  }

  bool HasSubscribers() const { return _list && !_list->subs.empty(); }
  size_t Count() const { return _list ? _list->subs.size() : 0; }
  void Clear() {
    if (_list) Mutable().subs.clear();
  }

 private:
  struct Sub {
    void* receiver;
    Thunk fn;
    ObjectId id;
  };
  struct List {
    std::vector<Sub> subs;
    int iterating = 0;
    bool detached = false;  // replaced or orphaned while a raise was walking it
  };

  template <auto Method, class R>
  static void Call(void* receiver, Args... args) {
    (static_cast<R*>(receiver)->*Method)(args...);
  }
  template <class R>
  static ObjectId IdOf(R* receiver) {
    if constexpr (std::is_base_of_v<Object, R>) {
      return receiver ? static_cast<const Object*>(receiver)->Id() : ObjectId{};
    } else {
      return ObjectId{};
    }
  }

  List& Mutable() {
    if (!_list) {
      _list = new List;
    } else if (_list->iterating > 0) {
      // A raise is walking the current list: give it the old one and change a copy.
      List* copy = new List;
      copy->subs = _list->subs;
      _list->detached = true;
      _list = copy;
    }
    return *_list;
  }
  void Add(void* receiver, Thunk fn, ObjectId id) { Mutable().subs.push_back(Sub{receiver, fn, id}); }
  void Remove(void* receiver, Thunk fn) {
    if (!_list) return;
    auto& subs = _list->subs;
    for (size_t i = 0; i < subs.size(); ++i) {
      if (subs[i].receiver == receiver && subs[i].fn == fn) {
        Mutable().subs.erase(_list->subs.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Release() {
    if (!_list) return;
    if (_list->iterating > 0) {
      _list->detached = true;
    } else {
      delete _list;
    }
    _list = nullptr;
  }

  List* _list = nullptr;
};

}  // namespace kel
