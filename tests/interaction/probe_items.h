#pragma once
// Stand-ins for item behaviours under any type name: the look ray knows them by name only.
#include <memory>
#include <string>
#include <type_traits>

#include "interaction/prompt.h"

namespace nh::test {

template <class Base>
class Named final : public Base {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  const char* typeName() const override { return name_.c_str(); }
  void fields(FieldVisitor& v) override {
    if constexpr (std::is_base_of_v<game::PromptItem, Base>) v("button", this->button);
    if constexpr (std::is_base_of_v<game::LookDrawer, Base>) v("drawer", this->drawer);
  }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Named>(*this); }

 private:
  std::string name_;
};
using NamedItem = Named<game::PromptItem>;
using NamedDrawer = Named<game::LookDrawer>;
using NamedBehaviour = Named<Behaviour>;

}  // namespace nh::test
