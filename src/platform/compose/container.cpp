#include "platform/compose/container.h"

#include "platform/log/log.h"

namespace kel {

Container::BindingBuilder Container::Add(std::type_index type, const char* name, void* instance,
                                         std::shared_ptr<void> owned) {
  _bindings.push_back(Binding{type, name, instance, std::move(owned)});
  return BindingBuilder(*this, _bindings.size() - 1);
}

Container::BindingBuilder& Container::BindingBuilder::AsSingle() {
  Binding& b = _c._bindings[_index];
  for (size_t i = 0; i < _c._bindings.size(); ++i) {
    if (i != _index && _c._bindings[i].type == b.type) {
      const std::string msg = "composition: " + b.type_name + " is bound as single but is bound more than once";
      _c._errors.push_back(msg);
      log::Error(msg);
      break;
    }
  }
  b.single = true;
  return *this;
}

Container::BindingBuilder& Container::BindingBuilder::Into(std::type_index type) {
  Binding& b = _c._bindings[_index];
  b.restricted = true;
  b.only_into = type;
  return *this;
}

void* Container::Find(std::type_index type, std::type_index consumer) const {
  for (const Binding& b : _bindings) {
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
