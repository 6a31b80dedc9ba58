/*
 * Hands the chapter's behaviour types, the two clocks and the ending classes among them, to the
 * registration passed in.
 */
#include "chapter/closing.h"
#include "chapter/endings.h"
#include "chapter/opening.h"
#include "chapter/timers.h"
#include "platform/registration.h"

namespace nh::game {

void registerChapter(Registration& r) {
  r.add<start, start2, up, Timers, Timers1>();
  r.add<end, end2, end1, endpanel, endmenu, endmenu1>();
}

}  // namespace nh::game
