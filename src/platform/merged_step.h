#pragma once
// A step that a behaviour schedules again and again, with copies merged.
//
// Many behaviours start a timed sequence "wait d, then one step" in every frame in which some
// condition holds (the catch while it touches the player, the opening in each of its first
// frames), so hundreds of copies wait at once, and a pause keeps every one started during it.
// Merged, each copy is a due time and a start order in a queue (copies with one due time, as
// all those started in one paused stretch, are one entry), and one sequence walks the queue:
// it resumes at the very key of the first copy due, where that copy's own sequence would have
// resumed, and runs the step once for all the copies due in that frame.
//
//   MergedStep<start> waitforsecond_{4, &start::showGlass};
//   void start::onFrame() { waitforsecond_.start(*this); }
//
// What the owner must guarantee, for the merged timeline to be the literal one:
// - the step only brings things to a fixed state (shows an object, enables a behaviour),
//   so running it again in the same frame changes nothing, and nothing else due in that
//   frame undoes what it did;
// - the step reads nothing that tells the copies apart (each copy is the same call);
// - the merged step is a member of its owner and is started only through start(owner).
//
// What the merged step guarantees in turn:
// - the step runs in each frame in which a literal copy would run it, at that copy's place
//   among the frame's timed sequences (due time, then start order);
// - the copies end exactly when the literal ones would: when the owner's object is
//   deactivated in the hierarchy or destroyed, or the scene is replaced. A copy started after
//   that (a contact after a reactivation) begins a fresh queue and its own timeline;
// - a step on a gone reference ends the copies due in that frame, as it ends each literal
//   copy, and the later copies go on;
// - nothing outlives the owner: the queue is the owner's member, and the carrying sequence
//   never reads it or the owner again once its owner's sequences have ended (its frame may
//   wait in the scheduler until its due time, and is then only freed).
//
// `merged = false` starts one literal timed sequence per copy instead: the differential tests
// and the benchmarks hold the merged form to it.
#include <cstddef>
#include <deque>
#include <stdexcept>

#include "platform/behaviour.h"
#include "platform/sequence.h"
#include "platform/services.h"

namespace nh {

template <class B>
class MergedStep {
 public:
  using Step = void (B::*)();
  MergedStep(double delay, Step step) : delay_(delay), step_(step) {
    if (!(delay > 0)) throw std::invalid_argument("a merged step needs a wait of more than 0 s");
  }
  // A copied behaviour starts with nothing pending.
  MergedStep(const MergedStep& o) : merged(o.merged), delay_(o.delay_), step_(o.step_) {}
  MergedStep& operator=(const MergedStep&) = delete;

  bool merged = true;

  // One more copy: the step runs `delay` scaled seconds from now, as a literal sequence
  // started now on `owner` would run it.
  void start(B& owner) {
    WaitKey key;
    if (!merged || !reserveWait(owner, delay_, key)) {
      owner.run(literal(owner));  // (a wait too short to move the clock: the next frame)
      return;
    }
    if (!carrier_.holds()) {
      // Nothing carries copies: the queue is from copies that have ended, if any.
      copies_.clear();
      copies_.push_back(key);
      owner.run(carry(owner));
      return;
    }
    if (copies_.empty() || copies_.back().due != key.due) copies_.push_back(key);
    // else: the same due time as the last copy, which comes first among them
  }
  // Copies waiting in merged form (literal copies wait in the scheduler); entries of one due
  // time count once.
  std::size_t pending() const { return carrier_.holds() ? copies_.size() : 0; }

 private:
  Sequence literal(B& owner) {
    co_await wait(delay_);
    (owner.*step_)();
  }

  Sequence carry(B& owner) {
    const SequenceMark mine = owner.sequenceMark();
    carrier_ = mine;
    try {
      do {
        co_await waitAt(copies_.front());
        const double now = owner.clock().time;
        while (!copies_.empty() && copies_.front().due <= now) copies_.pop_front();
        try {
          (owner.*step_)();
        } catch (const GoneReference&) {
          // ends this frame's copies, as it ends each literal copy
        }
        // The step may have ended its owner's sequences (and so this one): then the queue
        // is no longer this sequence's to read.
        if (!mine.holds()) co_return;
      } while (!copies_.empty());
    } catch (...) {
      if (mine.holds()) carrier_ = {};  // a real fault: nothing carries the copies now
      throw;
    }
    carrier_ = {};
  }

  double delay_;
  Step step_;
  std::deque<WaitKey> copies_;  // in order of due time, then of start
  SequenceMark carrier_;        // the carrying sequence's generation, while it runs
};

}  // namespace nh
