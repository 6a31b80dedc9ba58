#include "platform/scheduler.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "platform/behaviour.h"
#include "platform/scene.h"

namespace nh {

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const GoneReference&) {
    // a step on a gone reference ends this sequence only
  }
  // anything else leaves this function: a real bug, not swallowed
}

namespace {
// Owner records of this thread's behaviours, and the count their generations come from.
thread_local SequenceOwner* spareOwners = nullptr;
thread_local std::uint64_t generations = 0;
}  // namespace

SequenceOwner* Scheduler::adopt() {
  SequenceOwner* o = spareOwners;
  if (o) spareOwners = o->nextFree;
  else o = new SequenceOwner;
  o->generation = ++generations;
  o->running = 0;
  return o;
}

void Scheduler::retire(SequenceOwner* o) {
  o->generation = ++generations;  // frames that still point here see their sequences ended
  o->nextFree = spareOwners;
  spareOwners = o;
}

void Wait::rejectNotANumber() { throw std::invalid_argument("wait() of NaN seconds"); }

Scheduler::Scheduler() {
  headKey_[0] = 0;
  std::fill(headKey_ + 1, headKey_ + kHeadRoom, kNoKey);
}

Scheduler::~Scheduler() {
  clear();
  freeBlocks();
}

void Behaviour::run(Sequence sequence) { scene().scheduler().start(*this, std::move(sequence)); }

void Scheduler::start(Behaviour& owner, Sequence&& sequence) {
  SequenceOwner* o = owner.sequences_;
  if (!o) [[unlikely]]
    o = owner.sequences_ = adopt();  // if this fails, the sequence still owns its frame
  Promise& p = sequence.release().promise();
  p.scheduler = this;
  p.owner = o;
  p.order = nextOrder_;
  nextOrder_ += kLanes;
  p.generation = o->generation;
  ++o->running;
  ++running;
  resume(p);
}

void Scheduler::resume(Promise& p) {
  const auto h = Sequence::Handle::from_promise(p);
  try {
    h.resume();  // up to its next wait, which it files, or to its end, where it frees itself
  } catch (...) {
    // A real bug in the sequence, or no memory to file its wait: it ends here.
    finish(p);
    throw;
  }
}

void fileWait(Sequence::promise_type& p, double seconds) {
  // Even a sequence ended while it ran: like any ended one, it is freed, not resumed, when
  // this wait comes up.
  static_cast<Scheduler*>(p.scheduler)->schedule(p, seconds);
}

bool reserveWait(Behaviour& owner, double seconds, WaitKey& key) {
  Scheduler& s = owner.scene().scheduler();
  const double due = s.now_ + seconds;
  if (!(due > s.now_)) return false;  // as schedule() decides: the next frame
  key = {due, s.nextOrder_};
  s.nextOrder_ += Scheduler::kLanes;
  return true;
}

void fileWaitAt(Sequence::promise_type& p, const WaitKey& key) {
  auto& s = *static_cast<Scheduler*>(p.scheduler);
  if (!(key.due > s.now_)) [[unlikely]]
    throw std::logic_error("a wait filed at a key that is not after now");
  p.due = Scheduler::sortable(key.due);
  p.order = key.order;
  // Keys of merged copies come one a frame or so, at no fixed length: the heap keeps them.
  s.fileInHeap(p, Scheduler::keyOf(p));
}

void Scheduler::run(Promise& p) {
  if (p.running()) [[likely]]
    resume(p);
  else
    dispose(p);
}

void Scheduler::dispose(Promise& p) { Sequence::Handle::from_promise(p).destroy(); }

void Scheduler::finish(Promise& p) {
  p.countOff();
  dispose(p);
}

int Scheduler::laneFor(std::uint64_t lengthBits) {
  // A few places from the length's hash: the lane holding this length, else a free one.
  // Any choice keeps the order right (a lane only takes a wait that sorts after its
  // last); the hash only makes the common case short.
  const int home = homeLane(lengthBits);
  if (laneLength_[home] == lengthBits) [[likely]]
    return home;
  for (int k = 1; k < kLaneProbes; ++k)
    if (laneLength_[(home + k) & (kLanes - 1)] == lengthBits) return (home + k) & (kLanes - 1);
  for (int k = 0; k < kLaneProbes; ++k) {
    const int i = (home + k) & (kLanes - 1);
    if (laneLength_[i] == kFreeLane) {
      laneLength_[i] = lengthBits;
      return i;
    }
  }
  return -1;
}

void Scheduler::schedule(Promise& p, double seconds) {
  const double due = now_ + seconds;
  if (!(due > now_)) [[unlikely]]  // zero, or too small to move the clock: the next frame
    return fileNextFrame(p);
  p.due = sortable(due);
  const Key key = keyOf(p);
  // The common case, a busy lane at its length's home with room in its tail block, makes
  // no call: every other case goes out of line, so this path keeps all it needs in
  // scratch registers and saves none.
  const auto bits = std::bit_cast<std::uint64_t>(seconds);
  const int home = homeLane(bits);
  Lane& lane = lanes_[home];
  if (laneLength_[home] == bits && lane.last < key && lane.tailAt != kBlockWaits) [[likely]] {
    // (A lane holds a length only while it holds waits: this is never a lane's first.)
    lane.tail->waits[lane.tailAt++] = &p;
    lane.last = key;
    ++lane.size;
    return;
  }
  fileElsewhere(p, key, bits);
}

void Scheduler::fileNextFrame(Promise& p) { nextFrame_.push_back(&p); }

void Scheduler::fileElsewhere(Promise& p, Key key, std::uint64_t lengthBits) {
  const int lane = laneFor(lengthBits);
  if (lane >= 0 && lanes_[lane].last < key) [[likely]]
    push(lane, p, key);
  else
    fileInHeap(p, key);
}

void Scheduler::fileInHeap(Promise& p, Key key) {
  heap_.push_back({key, &p});
  std::push_heap(heap_.begin(), heap_.end(), After{});
  heapFirst_ = heap_.front().key;
}

Scheduler::Block* Scheduler::takeBlock() {
  Block* b = spare_;
  if (b) spare_ = b->next;
  else b = new Block{};  // zeroed: the prefetch may read places not yet written
  b->next = nullptr;
  return b;
}

void Scheduler::push(int i, Promise& p, Key key) {
  Lane& lane = lanes_[i];
  if (lane.tailAt == kBlockWaits) [[unlikely]] {
    Block* b = takeBlock();
    if (lane.tail) lane.tail->next = b;
    else lane.head = b;
    lane.tail = b;
    lane.tailAt = 0;
  }
  lane.tail->waits[lane.tailAt++] = &p;
  lane.last = key;
  if (!lane.size++) [[unlikely]]
    addHead(key, i);
}

void Scheduler::addHead(Key key, int lane) {
  ++busy_;
  placeHead(key, lane);
}

void Scheduler::placeHead(Key key, int lane) {
  // busy_ counts this lane already: its place is the last of the row, before a kNoKey.
  if (headFirst_ + busy_ + 1 > kHeadRoom) [[unlikely]] {
    // Back to the start of the room, with the 0 before; all after is kNoKey again.
    std::copy(headKey_ + headFirst_ - 1, headKey_ + headFirst_ + busy_, headKey_);
    std::fill(headKey_ + busy_ + 1, headKey_ + kHeadRoom, kNoKey);
    headFirst_ = 1;
  }
  key |= static_cast<unsigned>(lane);  // below the start order, which steps by kLanes
  Key* at = headKey_ + headFirst_ + busy_ - 1;
  for (; key < at[-1]; --at) at[0] = at[-1];
  *at = key;
}

Scheduler::Promise& Scheduler::popFirstLane() {
  const int i = static_cast<int>(static_cast<std::uint64_t>(headKey_[headFirst_]) & (kLanes - 1));
  headKey_[headFirst_++] = 0;
  Lane& lane = lanes_[i];
  Promise& p = *lane.head->waits[lane.headAt];
  if (--lane.size) [[likely]] {
    if (++lane.headAt == kBlockWaits) [[unlikely]] {
      Block* done = lane.head;
      lane.head = done->next;
      lane.headAt = 0;
      done->next = spare_;
      spare_ = done;
    }
    // The frame of the wait after the new head is likely needed in the next frame or two:
    // start loading it. (At a block's end, or with one wait left, the place holds an old
    // pointer or none: loading it does no harm.)
    __builtin_prefetch(lane.head->waits[lane.headAt + 1 < kBlockWaits ? lane.headAt + 1 : 0]);
    placeHead(keyOf(*lane.head->waits[lane.headAt]), i);
  } else {
    // Empty (its head block is its tail): it keeps the block and is free for any length.
    lane.headAt = lane.tailAt = 0;
    --busy_;
    laneLength_[i] = kFreeLane;
    lane.last = 0;
  }
  return p;
}

Scheduler::Promise& Scheduler::popHeap() {
  Promise& p = *heap_.front().sequence;
  std::pop_heap(heap_.begin(), heap_.end(), After{});
  heap_.pop_back();
  heapFirst_ = heap_.empty() ? kNoKey : heap_.front().key;
  return p;
}

void Scheduler::resumeDue() {
  // Zero waits from the last frame first: their due time is earlier than anything else.
  if (!nextFrame_.empty()) {
    swap_.swap(nextFrame_);
    std::size_t i = 0;
    try {
      for (; i < swap_.size(); ++i) run(*swap_[i]);
    } catch (...) {
      // The failed one is gone; the rest still wait for this frame's turn, ahead of any
      // zero wait started since.
      nextFrame_.insert(nextFrame_.begin(), swap_.begin() + i + 1, swap_.end());
      swap_.clear();
      throw;
    }
    swap_.clear();
  }
  // Every wait whose due time's bits are at most now's is due.
  const std::uint64_t now = sortable(now_);
  for (;;) {
    // kNoKey for the lanes when none is busy, and for the heap when it is empty.
    const Key lane = headKey_[headFirst_];
    if (lane < heapFirst_) [[likely]] {
      if (static_cast<std::uint64_t>(lane >> 64) > now) return;
      run(popFirstLane());
    } else {
      if (static_cast<std::uint64_t>(heapFirst_ >> 64) > now || heap_.empty()) return;
      run(popHeap());
    }
  }
}

void Scheduler::endAll(Behaviour& owner) {
  // A new generation: none of its sequences resumes again. Each frame is freed when its
  // wait comes up or, if the sequence is running, when it next suspends.
  SequenceOwner* o = owner.sequences_;
  if (!o) return;
  o->generation = ++generations;
  running -= o->running;
  o->running = 0;
}

void Scheduler::clear() {
  // Every owner of a sequence still running moves on a generation, as endAll would do, so a
  // mark taken of its sequences (SequenceMark) sees them ended as well.
  auto end = [this](Promise& p) {
    if (p.running()) {
      running -= p.owner->running;
      p.owner->running = 0;
      p.owner->generation = ++generations;
    }
    dispose(p);
  };
  while (busy_) end(popFirstLane());
  for (const Filed& f : heap_) end(*f.sequence);
  for (Promise* p : nextFrame_) end(*p);
  heap_.clear();
  heapFirst_ = kNoKey;
  nextFrame_.clear();
}

void Scheduler::freeBlocks() {
  for (Lane& l : lanes_) {
    if (l.head) {
      l.head->next = spare_;
      spare_ = l.head;
    }
    l.head = l.tail = nullptr;
  }
  while (Block* b = spare_) {
    spare_ = b->next;
    delete b;
  }
}

}  // namespace nh
