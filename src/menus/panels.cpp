/*
 * Plays a panel's swipe by writing two Animator flags to opposite values, with the template's two
 * button types instantiated here.
 */
#include "menus/panels.h"

#include "platform/components.h"

namespace nh::game {

template <const char* Name, const char* On, const char* Off>
void SwipeButton<Name, On, Off>::checkSetup(std::vector<std::string>& problems) const {
  if (panel && !panel->getComponent<Animator>())
    problems.push_back("'panel' (" + panel->path() + ") has no Animator for \"swipe\" and \"swipe1\"");
}

template <const char* Name, const char* On, const char* Off>
void SwipeButton<Name, On, Off>::play() {
  Animator& animator = panel->require<Animator>();
  animator.setBool(On, true);
  animator.setBool(Off, false);
}

// The bodies above are not in the header, so other sources link against these instantiations;
// load9 raises swipe, load10 swipe1.
template class SwipeButton<swipe_names::load9, swipe_names::swipe, swipe_names::swipe1>;
template class SwipeButton<swipe_names::load10, swipe_names::swipe1, swipe_names::swipe>;

}  // namespace nh::game
