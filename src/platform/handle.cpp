/*
 * Counts the holders of the anchor an object shares with its handles; whichever lets go last
 * deletes it.
 */
#include "platform/handle.h"

namespace nh {

Object::~Object() { detachHandles(); }

Anchor* Object::anchor() {
  // The 1 is the object's own hold: two handles make 3.
  if (!anchor_) anchor_ = new Anchor{this, 1};
  return anchor_;
}

void Object::detachHandles() {
  if (!anchor_) return;
  anchor_->target = nullptr;
  if (--anchor_->holders == 0) delete anchor_;
  anchor_ = nullptr;
}

void RefBase::reset(Object* target) {
  release();
  if (target) {
    anchor_ = target->anchor();
    ++anchor_->holders;
  }
}

void RefBase::release() {
  if (anchor_ && --anchor_->holders == 0) delete anchor_;
  anchor_ = nullptr;
}

}  // namespace nh
