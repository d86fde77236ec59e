/*
 * Keeps the bindings in one list, in the order they were made, and answers lookups by scanning it
 * from the front. A builder edits just the binding it was returned for. A clash is recorded as
 * text instead of thrown, so binding goes on and the caller reads Errors() afterwards.
 */
#include "platform/compose/container.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/log/log.h"

namespace kel {

Container::BindingBuilder Container::Add(std::type_index type, const char* name, void* instance,
                                         std::shared_ptr<void> owned) {
  // The C++ name as written ("ZUB_Storage"), for messages.
  int status = 0;
  // The result is malloc'ed, or null on failure; free below takes either, after the Binding has
  // copied the text.
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  _bindings.push_back(Binding{type, status == 0 && readable != nullptr ? readable : name, instance, std::move(owned)});
  std::free(readable);
  // An index, not a pointer: a later Add may move the bindings in memory.
  return BindingBuilder(*this, _bindings.size() - 1);
}

Container::BindingBuilder& Container::BindingBuilder::AsSingle() {
  Binding& b = _c._bindings[_index];
  for (size_t i = 0; i < _c._bindings.size(); ++i) {
    if (i != _index && _c._bindings[i].type == b.type) {
      const std::string msg = "composition: " + b.type_name + " is bound as single but is bound more than once";
      _c._errors.push_back(msg);  // reported by whoever binds: the loader refuses the level
      break;
    }
  }
  b.single = true;
  return *this;
}

void Container::TakeBack(size_t bindings, size_t errors) {
  if (bindings < _bindings.size()) _bindings.erase(_bindings.begin() + static_cast<std::ptrdiff_t>(bindings), _bindings.end());
  if (errors < _errors.size()) _errors.erase(_errors.begin() + static_cast<std::ptrdiff_t>(errors), _errors.end());
}

Container::BindingBuilder& Container::BindingBuilder::Into(std::type_index type) {
  Binding& b = _c._bindings[_index];
  b.restricted = true;
  b.only_into = type;
  return *this;
}

void* Container::Find(std::type_index type, std::type_index consumer) const {
  for (const Binding& b : _bindings) {
    // The first binding that passes both tests wins, so an earlier unrestricted one hides a later
    // one restricted to this consumer.
    if (b.type != type || !b.instance) continue;
    if (b.restricted && b.only_into != consumer) continue;
    return b.instance;
  }
  return nullptr;
}

void Container::Clear() {
  _bindings.clear();
  _errors.clear();
}

}  // namespace kel
