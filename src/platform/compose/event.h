#pragma once
// Per-object multicast events. A subscription is a (receiver, member function) pair given as
// template arguments, so a new pair made for unsubscribing compares equal to the old one.
// A raise calls the subscribers as they stood when it began: changes made during a raise (by
// anyone, from any depth of nesting) take effect from the next raise. Raising allocates nothing,
// and neither does unsubscribing during a raise.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/object/object.h"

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
    if (!list || list->live == 0) return;
    const uint64_t begun = ++list->clock;
    ++list->iterating;
    const size_t n = list->subs.size();  // later subscriptions wait for the next raise
    for (size_t i = 0; i < n; ++i) {
      const Sub s = list->subs[i];  // a copy: subscribing during the call may move the list
      if (s.removed != 0 && s.removed < begun) continue;  // removed before this raise began
      if (s.id.slot != 0 && !Object::Alive(s.id)) continue;
      s.fn(s.receiver, args...);
    }
    if (--list->iterating == 0) {
      if (list->detached) {
        delete list;
      } else if (list->dirty) {
        std::erase_if(list->subs, [](const Sub& sub) { return sub.removed != 0; });
        list->dirty = false;
      }
    }
  }

  bool HasSubscribers() const { return _list && _list->live > 0; }
  size_t Count() const { return _list ? _list->live : 0; }
  void Clear() {
    if (!_list) return;
    if (_list->iterating == 0) {
      _list->subs.clear();
      _list->live = 0;
      return;
    }
    for (size_t i = 0; i < _list->subs.size(); ++i) RemoveAt(i);
  }

 private:
  struct Sub {
    void* receiver;
    Thunk fn;
    ObjectId id;
    uint64_t removed = 0;  // 0 while subscribed; else the raise clock when it was removed
  };
  // Changes during a raise are made in place, so that they allocate nothing: a removal is only
  // marked (raises that began before it still call the subscriber, later ones skip it) and the
  // marked entries are dropped when the outermost raise ends; an addition is appended after the
  // entries the running raises walk.
  struct List {
    std::vector<Sub> subs;
    size_t live = 0;
    uint64_t clock = 0;  // counts raises; removal marks compare against it
    int iterating = 0;
    bool dirty = false;     // holds marked entries
    bool detached = false;  // the event went away while a raise was walking it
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

  void Add(void* receiver, Thunk fn, ObjectId id) {
    if (!_list) _list = new List;
    _list->subs.push_back(Sub{receiver, fn, id});
    ++_list->live;
  }
  void Remove(void* receiver, Thunk fn) {
    if (!_list) return;
    for (size_t i = 0; i < _list->subs.size(); ++i) {
      const Sub& sub = _list->subs[i];
      if (sub.removed == 0 && sub.receiver == receiver && sub.fn == fn) {
        RemoveAt(i);
        return;
      }
    }
  }
  void RemoveAt(size_t i) {
    Sub& sub = _list->subs[i];
    if (sub.removed != 0) return;
    --_list->live;
    if (_list->iterating > 0) {
      sub.removed = _list->clock;
      _list->dirty = true;
    } else {
      _list->subs.erase(_list->subs.begin() + static_cast<std::ptrdiff_t>(i));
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
