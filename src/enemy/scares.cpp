/*
 * Runs a timed scare when a collider with the matching tag is entered. The trigger handler starts
 * two independent sequences, one hiding the scare and one re-enabling the collider, then shows the
 * scare, plays the sound and disables the collider itself. All the tagged variants share this one
 * template body.
 */
#include "enemy/scares.h"

#include "enemy/events_setup.h"

#include "platform/components.h"
#include "platform/physics.h"

namespace nh::game {

template <const char* Tag>
void JumpScare<Tag>::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the scare's sound", problems);
  // An unassigned cube is not reported here; only an assigned one without a collider is.
  if (cube && !cube->getComponent<Collider>())
    problems.push_back("'cube' (" + cube->path() + ") has no collider to switch off");
}

template <const char* Tag>
void JumpScare<Tag>::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(Tag)) return;
  run(wait1());
  run(wait());
  scare->setActive(true);
  gameObject().template require<AudioSource>().playOneShot(clip);
  cube->require<Collider>().setEnabled(false);
}

template <const char* Tag>
Sequence JumpScare<Tag>::wait() {
  co_await nh::wait(1.5);
  scare->setActive(false);
}

template <const char* Tag>
Sequence JumpScare<Tag>::wait1() {
  co_await nh::wait(30);
  cube->require<Collider>().setEnabled(true);
}

// The header declares these instantiations extern and the member bodies exist only here, so a new
// tag needs a line in both places or it will not link.
template class JumpScare<scare_tags::jumpscare>;
template class JumpScare<scare_tags::jumpscare1>;
template class JumpScare<scare_tags::jumpscare2>;
template class JumpScare<scare_tags::jumpscare3>;
template class JumpScare<scare_tags::jumpscare4>;
template class JumpScare<scare_tags::jumpscare5>;
template class JumpScare<scare_tags::jumpscare6>;
template class JumpScare<scare_tags::jumpscare7>;

}  // namespace nh::game
