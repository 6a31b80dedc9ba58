#pragma once
// How a folder of behaviours makes its classes known to scene files: each folder has one
// `register<Folder>(Registration&)` that adds its classes by type; the engine's registry is
// what it adds them to.
//   void registerEnemy(Registration& r) { r.add<chase, chase1, chase2>(); }
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/behaviour.h"

namespace nh {

class Registration {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  // Adds each class under its scene-file name (`kTypeName`).
  template <class... Types>
  void add() {
    (addOne<Types>(), ...);
  }

 protected:
  ~Registration() = default;
  virtual void addFactory(std::string_view name, Factory make, bool behaviour) = 0;

 private:
  template <class T>
  void addOne() {
    addFactory(T::kTypeName, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
               std::is_base_of_v<Behaviour, T>);
  }
};

}  // namespace nh
