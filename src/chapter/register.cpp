#include "engine/registry.h"
#include "chapter/opening.h"
#include "chapter/timers.h"

namespace nh::game {

void registerChapter(Registry& r) {
  r.add<start>();
  r.add<start2>();
  r.add<up>();
  r.add<Timers>();
  r.add<Timers1>();
}

}  // namespace nh::game
