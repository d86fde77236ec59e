#pragma once
// The composition container: the composition root binds existing instances, optionally as the
// single instance of their type and optionally only into one consumer type; components pull
// them in Inject(Container&), which the scene calls before any wake.

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace kel {

class Container {
 public:
  class BindingBuilder {
   public:
    /// The only binding of its type: a second binding of that type is refused.
    BindingBuilder& AsSingle();
    /// Offered only to components whose type is exactly C.
    template <class C>
    BindingBuilder& WhenInjectedInto() {
      return Into(std::type_index(typeid(C)));
    }

   private:
    friend class Container;
    BindingBuilder(Container& c, size_t index) : _c(c), _index(index) {}
    BindingBuilder& Into(std::type_index type);
    Container& _c;
    size_t _index;
  };

  /// Offers an existing instance (not owned).
  template <class T>
  BindingBuilder Bind(T* instance) {
    return Add(std::type_index(typeid(T)), typeid(T).name(), instance, nullptr);
  }
  /// Offers a value (copied and owned by the container), such as the game version.
  template <class T>
  BindingBuilder BindValue(const T& value) {
    auto owned = std::make_shared<T>(value);
    void* raw = owned.get();
    return Add(std::type_index(typeid(T)), typeid(T).name(), raw, std::move(owned));
  }

  /// The instance of T offered to `consumer`, or null when none is.
  template <class T, class C>
  T* Resolve(const C* consumer) const {
    return static_cast<T*>(Find(std::type_index(typeid(T)), std::type_index(typeid(*consumer))));
  }
  /// Problems found while binding (a single binding bound twice).
  const std::vector<std::string>& Errors() const { return _errors; }
  void Clear();
  /// Number of bindings made so far, to take back later ones with TakeBack.
  size_t BindingCount() const { return _bindings.size(); }
  /// Removes the bindings and errors made after the first `bindings` and `errors` of them.
  void TakeBack(size_t bindings, size_t errors);

 private:
  struct Binding {
    std::type_index type;
    std::string type_name;
    void* instance;
    std::shared_ptr<void> owned;
    bool single = false;
    bool restricted = false;
    std::type_index only_into = std::type_index(typeid(void));
  };
  BindingBuilder Add(std::type_index type, const char* name, void* instance, std::shared_ptr<void> owned);
  void* Find(std::type_index type, std::type_index consumer) const;

  std::vector<Binding> _bindings;
  std::vector<std::string> _errors;
};

}  // namespace kel
