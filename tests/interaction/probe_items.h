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

// The type names the look ray shows a prompt for, and those of the drawers it opens.
inline const char* const kPromptItems[] = {
    "PICKUP",   "PICKUP1",  "PICKUP2",  "PICKUP3",  "PICKUP4",  "PICKUP5",  "PICKUP6",
    "PICKUP7",  "PICKUP8",  "PICKUP9",  "PICKUP10", "PICKUP11", "PICKUP12", "PICKUP13",
    "PICKUP14", "PICKUP15", "PICKUP16", "PICKUP17", "PICKUP18", "PICKUP19", "PICKUP20",
    "PICKUP22", "PICKUP23", "PICKUP24", "PICKUP25", "PICKUP26", "PICKUP27", "PICKUP28",
    "PICKUP29", "PICKUP34", "fire"};
inline const char* const kLookDrawers[] = {"PICKUP30", "PICKUP31", "PICKUP32", "PICKUP33"};

}  // namespace nh::test
