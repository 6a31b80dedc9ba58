#pragma once
// Jump scares: walking into a scare volume shows a scare for 1.5 s with a sound, and switches
// the volume's collider off for 30 s so that it cannot fire again before then.
//
// Eight members of one design sit on the player object; each reacts only to volumes carrying
// its own tag, which is also its name ("jumpscare", "jumpscare1" ... "jumpscare7").
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

template <const char* Tag>
class JumpScare final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Tag;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<JumpScare>(*this); }

  Ref<GameObject> scare;  // shown for 1.5 s
  std::string clip;       // played once on the player's audio source
  Ref<GameObject> cube;   // its collider is off for 30 s, normally the volume itself

  void fields(FieldVisitor& v) override { v("scare", scare)("clip", clip)("cube", cube); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence wait();   // 1.5 s on: the scare hidden
  Sequence wait1();  // 30 s on: the volume armed again
};

namespace scare_tags {
inline constexpr char jumpscare[] = "jumpscare";
inline constexpr char jumpscare1[] = "jumpscare1";
inline constexpr char jumpscare2[] = "jumpscare2";
inline constexpr char jumpscare3[] = "jumpscare3";
inline constexpr char jumpscare4[] = "jumpscare4";
inline constexpr char jumpscare5[] = "jumpscare5";
inline constexpr char jumpscare6[] = "jumpscare6";
inline constexpr char jumpscare7[] = "jumpscare7";
}  // namespace scare_tags

using jumpscare = JumpScare<scare_tags::jumpscare>;
using jumpscare1 = JumpScare<scare_tags::jumpscare1>;
using jumpscare2 = JumpScare<scare_tags::jumpscare2>;
using jumpscare3 = JumpScare<scare_tags::jumpscare3>;
using jumpscare4 = JumpScare<scare_tags::jumpscare4>;
using jumpscare5 = JumpScare<scare_tags::jumpscare5>;
using jumpscare6 = JumpScare<scare_tags::jumpscare6>;
using jumpscare7 = JumpScare<scare_tags::jumpscare7>;

extern template class JumpScare<scare_tags::jumpscare>;
extern template class JumpScare<scare_tags::jumpscare1>;
extern template class JumpScare<scare_tags::jumpscare2>;
extern template class JumpScare<scare_tags::jumpscare3>;
extern template class JumpScare<scare_tags::jumpscare4>;
extern template class JumpScare<scare_tags::jumpscare5>;
extern template class JumpScare<scare_tags::jumpscare6>;
extern template class JumpScare<scare_tags::jumpscare7>;

}  // namespace nh::game
