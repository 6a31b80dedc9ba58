#pragma once
// The scheduler of timed sequences.
//
// Sequences resume in order of due time, then of start. Most waits in the game repeat a
// few fixed lengths (a sequence started in every frame, a timer that re-arms itself), and
// waits of one length started one after another end one after another. So each recent
// wait length gets a lane: a first-in first-out list of waits, already in order. A frame
// takes the earliest of the lane heads; a wait that would break its lane's order, or whose
// length has no lane, goes to a binary heap that joins the same comparison. Starting and
// ending a wait in a lane costs O(1); a frame in which nothing is due costs one comparison,
// however many waits are pending.
//
// A sequence files its own waits: `co_await wait(s)` reaches the scheduler through the
// pointer its frame got when it started, so the length goes straight from the coroutine
// to a lane.
//
// Ending a sequence early (its owner's object was deactivated or destroyed) moves its
// owner's record to a new generation, which ends all the owner's sequences at once; each
// frame is freed when its wait comes up (a sequence ended while it runs still files the
// wait it stops at) or the scene is replaced, so the lanes and the heap never hold a freed
// frame. A frame of an ended sequence is only ever freed, never resumed: what it points at
// (its behaviour, gone perhaps) is not read again, and its locals must not reach back to
// the behaviour as they are destroyed.
//
// Merged copies (platform/merged_step.h) take a wait's key without a sequence of their own
// (reserveWait) and have one sequence resume at that very key (fileWaitAt), so a merged
// step lands in the same frame and the same place among the frame's sequences as the
// literal copy would.
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/sequence.h"

namespace nh {

class Behaviour;

class Scheduler : private SequenceCount {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Scaled time of the current frame.
  double now() const { return now_; }
  void setNow(double scaledTime) { now_ = scaledTime; }

  // Adopts a sequence for `owner` and runs it to its first wait.
  void start(Behaviour& owner, Sequence&& sequence);
  // Resumes, in order of due time then of start, every sequence whose wait has ended.
  void resumeDue();
  // Ends every sequence of `owner` (its object was deactivated or destroyed).
  void endAll(Behaviour& owner);
  // Ends everything (the scene is replaced).
  void clear();

  // Sequences started and not yet ended.
  std::size_t live() const { return running; }

  // A behaviour that ran sequences is gone (all of them ended): its record may serve another.
  static void retire(SequenceOwner* record);

 private:
  using Promise = Sequence::promise_type;
  // A wait's (due time, start order) as one unsigned number: the due time's bits, turned
  // to sort as unsigned integers do, above the start order. One comparison orders two waits.
  using Key = unsigned __int128;
  static constexpr Key kNoKey = ~Key{0};  // after every real key
  static std::uint64_t sortable(double t) {
    // Positive times get the sign bit set, negative ones have every bit flipped.
    const auto bits = std::bit_cast<std::uint64_t>(t);
    return bits ^ (static_cast<std::uint64_t>(static_cast<std::int64_t>(bits) >> 63) | 1ull << 63);
  }
  static Key keyOf(const Promise& p) { return Key{p.due} << 64 | p.order; }

  // A first-in first-out list of waits of one length, in blocks which go back to the
  // scheduler's spare blocks when emptied: a steady stream of waits allocates nothing, and
  // the block a lane writes next is usually one another lane has just emptied.
  static constexpr std::uint32_t kBlockWaits = 255;  // a block is 2 KiB
  struct Block {
    Promise* waits[kBlockWaits];
    Block* next;
  };
  struct Lane {
    Key last = 0;  // the key of the last wait; 0, before any, when empty
    Block* head = nullptr;
    Block* tail = nullptr;
    std::uint32_t headAt = 0;            // next wait to take from head
    std::uint32_t tailAt = kBlockWaits;  // next free place in tail (none before the first)
    std::uint32_t size = 0;
  };
  static constexpr int kLanes = 16;  // a power of two: lanes are found by hashing the length
  static constexpr int kLaneProbes = 3;
  static constexpr std::uint64_t kFreeLane = ~std::uint64_t{0};  // bits of a NaN: no wait's
  // The heads of the busy lanes are kept sorted in a row that moves forward: the first is
  // taken from the front, and a lane's next head, usually among the latest, goes in from
  // the back. A key of 0 before the row and kNoKey everywhere after it end every search;
  // the row goes back to the start of its room when it reaches the end. Start orders step
  // by kLanes, so a head's key in the row carries its lane in its lowest bits.
  static constexpr std::uint32_t kHeadRoom = 4 * kLanes;
  struct Filed {  // a wait in the heap
    Key key;
    Promise* sequence;
  };
  struct After {
    bool operator()(const Filed& a, const Filed& b) const { return a.key > b.key; }
  };

  // The hot steps are inlined into start, resumeDue and fileWait.
#define NH_HOT [[gnu::always_inline]] inline
  NH_HOT void resume(Promise& p);
  NH_HOT void run(Promise& p);     // resumes it, or frees it if it was ended early
  friend void fileWait(Sequence::promise_type& sequence, double seconds);
  friend bool reserveWait(Behaviour& owner, double seconds, WaitKey& key);
  friend void fileWaitAt(Sequence::promise_type& sequence, const WaitKey& key);
  NH_HOT void schedule(Promise& p, double seconds);  // files the wait it just suspended on
  NH_HOT void finish(Promise& p);  // a sequence ran to its end, or stopped on a gone reference
  NH_HOT void dispose(Promise& p);  // frees the frame of a sequence that must not resume
  SequenceOwner* adopt();  // a record for a behaviour's first sequence
  static int homeLane(std::uint64_t lengthBits) {
    return static_cast<int>((lengthBits * 0x9E3779B97F4A7C15ull) >> 60);
  }
  NH_HOT int laneFor(std::uint64_t lengthBits);  // -1: no lane free for this length
  NH_HOT void push(int lane, Promise& p, Key key);
  NH_HOT void addHead(Key key, int lane);  // a lane's head joins the sorted heads
  NH_HOT void placeHead(Key key, int lane);  // from the back of the row
  NH_HOT Promise& popFirstLane();  // the first wait of the lane with the earliest head
#undef NH_HOT
  [[gnu::noinline]] void fileNextFrame(Promise& p);
  [[gnu::noinline]] void fileElsewhere(Promise& p, Key key, std::uint64_t lengthBits);
  [[gnu::noinline]] void fileInHeap(Promise& p, Key key);
  [[gnu::noinline]] Block* takeBlock();
  void freeBlocks();
  Promise& popHeap();

  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t laneLength_[kLanes] = {
      kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane,
      kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane, kFreeLane};
  Lane lanes_[kLanes];
  Block* spare_ = nullptr;
  Key heapFirst_ = kNoKey;  // the key of the heap's first wait
  // The key of each busy lane's head with its lane, earliest first from headFirst_.
  Key headKey_[kHeadRoom];
  std::uint32_t headFirst_ = 1;
  std::uint32_t busy_ = 0;  // how many lanes hold waits
  std::vector<Filed> heap_;          // waits outside the lanes, a min-heap on the key
  std::vector<Promise*> nextFrame_;  // waits of zero: due in the next frame, never this one
  std::vector<Promise*> swap_;
};

}  // namespace nh
