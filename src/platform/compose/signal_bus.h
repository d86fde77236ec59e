#pragma once
// The signal bus: broadcast news as small records, delivered synchronously inside Fire.
// A record kind must be declared before it is fired or subscribed to.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/compose/type_key.h"
#include "platform/compose/event.h"

namespace kel {

namespace detail {
template <class M>
struct MethodTraits;
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};
}  // namespace detail

class SignalBus {
 public:
  /// Called for every fire with the kind's name and the record's fields as text (--trace).
  using TraceFn = std::function<void(std::string_view kind, const std::string& fields)>;

  SignalBus() = default;
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;

  /// Declares a record kind; `describe` turns a record into text for the trace.
  template <class S>
  void Declare(std::string name, std::string (*describe)(const S&) = nullptr) {
    Channel<S>& ch = Get<S>();
    ch.declared = true;
    ch.name = std::move(name);
    ch.describe = describe;
  }
  template <class S>
  bool IsDeclared() const {
    const size_t k = TypeKey<S>();
    return k < _channels.size() && _channels[k] && _channels[k]->declared;
  }

  /// Subscribes `receiver->*Method`, whose one parameter is the record (by value or const&).
  template <auto Method, class R>
  void Subscribe(R* receiver) {
    using S = typename detail::MethodTraits<decltype(Method)>::Arg;
    if (!Check<S>("subscribe to")) return;
    Get<S>().event.template Subscribe<Method>(receiver);
  }
  /// Removes one subscription equal to (receiver, Method).
  template <auto Method, class R>
  void Unsubscribe(R* receiver) {
    using S = typename detail::MethodTraits<decltype(Method)>::Arg;
    if (!IsDeclared<S>()) return;
    Get<S>().event.template Unsubscribe<Method>(receiver);
  }
  /// Calls every current subscriber of the record's kind before returning.
  template <class S>
  void Fire(const S& record) {
    if (!Check<S>("fire")) return;
    Channel<S>& ch = Get<S>();
    if (_trace) _trace(ch.name, ch.describe ? ch.describe(record) : std::string());
    ch.event.Raise(record);
  }
  template <class S>
  size_t SubscriberCount() const {
    const size_t k = TypeKey<S>();
    if (k >= _channels.size() || !_channels[k]) return 0;
    return static_cast<const Channel<S>*>(_channels[k].get())->event.Count();
  }

  void SetTrace(TraceFn trace) { _trace = std::move(trace); }

 private:
  struct ChannelBase {
    virtual ~ChannelBase() = default;
    bool declared = false;
    bool complained = false;
    std::string name;
  };
  template <class S>
  struct Channel : ChannelBase {
    Event<const S&> event;
    std::string (*describe)(const S&) = nullptr;
  };

  template <class S>
  Channel<S>& Get() {
    const size_t k = TypeKey<S>();
    if (k >= _channels.size()) _channels.resize(k + 1);
    if (!_channels[k]) _channels[k] = std::make_unique<Channel<S>>();
    return *static_cast<Channel<S>*>(_channels[k].get());
  }
  template <class S>
  bool Check(const char* what) {
    if (IsDeclared<S>()) return true;
    Channel<S>& ch = Get<S>();
    if (!ch.complained) {
      ch.complained = true;
      ReportUndeclared(what, typeid(S).name());
    }
    return false;
  }
  static void ReportUndeclared(const char* what, const char* type_name);

  std::vector<std::unique_ptr<ChannelBase>> _channels;
  TraceFn _trace;
};

}  // namespace kel
