/*
 * Turns the player's entry into tagged volumes into one-off scenes. Each trigger handler first
 * compares the volume's tag, then sets animator flags or shows objects at once and leaves the
 * delayed part to a sequence on the player's object. Most handlers end by removing or disabling a
 * collider or volume so that the scene does not repeat. `on` works apart from the triggers and
 * checks the torch in every frame.
 */
#include "enemy/events.h"

#include "enemy/events_setup.h"

#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::game {
namespace {

void playOnPlayer(Behaviour& self, const std::string& clip) {
  self.gameObject().require<AudioSource>().playOneShot(clip);
}

}  // namespace

template <const char* Name, const char* Tag, int EnemyDelay>
void SlammingDoor<Name, Tag, EnemyDelay>::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the closing sound and the scream", problems);
  needOn<Animator>(door, "door", "to slam it", problems);
}

template <const char* Name, const char* Tag, int EnemyDelay>
void SlammingDoor<Name, Tag, EnemyDelay>::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(Tag)) return;
  Animator& animator = door->require<Animator>();
  animator.setBool("open", false);
  animator.setBool("close", true);
  playOnPlayer(*this, close);
  run(wait());
  // The sequence belongs to this object and not to the volume, so it runs on after the volume is
  // destroyed.
  scene().destroy(col);
}

template <const char* Name, const char* Tag, int EnemyDelay>
Sequence SlammingDoor<Name, Tag, EnemyDelay>::wait() {
  // Qualified because the member `wait` hides the function of that name. With a delay of 1 the
  // figure stands from 1 s to 3 s after the trigger, with 2 from 2 s to 4 s.
  co_await nh::wait(EnemyDelay);
  enemy->setActive(true);  // a second door finds the figure already gone and ends here
  run(wait1());
  playOnPlayer(*this, scream);
}

template <const char* Name, const char* Tag, int EnemyDelay>
Sequence SlammingDoor<Name, Tag, EnemyDelay>::wait1() {
  co_await nh::wait(2);
  scene().destroy(enemy);
}

// The header declares both instantiations extern and the member bodies exist only here, so these
// two lines supply the code every other file links to. A further door needs a line here as well as
// its declaration there.
template class SlammingDoor<event_names::DoorClose, event_names::close, 1>;
template class SlammingDoor<event_names::DoorClose1, event_names::close1, 2>;

void anim::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the chair's sounds", problems);
  needOn<Animator>(chair, "chair", "to set \"start\"", problems);
}

void anim::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("front")) return;
  chair->require<Animator>().setBool("start", true);
  audios->playOneShot(clip);
  audios->playOneShot(clip1);
  // Keeps a second entry from replaying the scene, provided this collider is the volume that was
  // entered.
  chair->require<Collider>().setEnabled(false);
}

void blood::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("blood")) return;
  if (bloodobj->activeInHierarchy()) bloodobj->setActive(false);
}

void book::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the book's sound", problems);
  needOn<Animator>(books, "books", "to set \"start\"", problems);
}

void book::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("book")) return;
  books->require<Animator>().setBool("start", true);
  // The delay counts from the moment the flag is set, so the sound falls 1.2 s into the movement
  // the flag starts.
  run(wait());
  books->require<Collider>().setEnabled(false);
}

Sequence book::wait() {
  co_await nh::wait(1.2);
  audios->playOneShot(clip);
}

void projector::checkSetup(std::vector<std::string>& problems) const {
  if (pro && !pro->getComponent<Collider>())
    problems.push_back("'pro' (" + pro->path() + ") has no collider to switch off");
}

void projector::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("projector")) return;
  plane->setActive(true);
  spotlight->setActive(true);
  // Started before the collider is looked up: if that lookup fails and ends the call, the plane
  // and the spotlight still go off after 9 s.
  run(wait());
  pro->require<Collider>().setEnabled(false);
}

Sequence projector::wait() {
  co_await nh::wait(9);
  spotlight->setActive(false);
  plane->setActive(false);
}

void on::onFrame() {
  // An inactive torch only skips the step and hides nothing. While it is active, a prop
  // deactivated elsewhere is switched on again in the next frame.
  if (!torch->activeInHierarchy()) return;
  chair->setActive(true);
  blood->setActive(true);
  book->setActive(true);
  projector->setActive(true);
}

}  // namespace nh::game
