#pragma once
// Maps the names used by scene files ("Light", "start", "PICKUP7") to component classes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/registration.h"

namespace nh {

class Registry final : public Registration {
 public:
  enum class Kind { Component, Behaviour };

  // A new default component of that name, or null when the name is unknown.
  std::unique_ptr<Component> create(std::string_view name) const;
  bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  bool isBehaviour(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  void addFactory(std::string_view name, Factory make, bool behaviour) override {
    entries_[std::string(name)] = {make, behaviour ? Kind::Behaviour : Kind::Component};
  }

  struct Entry { Factory make; Kind kind; };
  std::map<std::string, Entry, std::less<>> entries_;
};

// The runtime's own components (lights, renderers, colliders, UI, ...).
void registerRuntimeComponents(Registry& r);

}  // namespace nh
