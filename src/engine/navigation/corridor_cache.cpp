/*
 * Remembers corridors in a table where a query hashes to a single slot, so keeping an answer
 * replaces whatever other query held that slot. An empty slot, or one filled by another query,
 * counts as a miss, after which keep can store the answer of a new search.
 */
#include "engine/navigation/corridor_cache.h"

#include <cstring>

namespace nh::navigation {

bool CorridorQuery::operator==(const CorridorQuery& o) const {
  // Bit for bit: the same points, not nearly the same.
  return start == o.start && end == o.end && std::memcmp(from, o.from, sizeof from) == 0 &&
         std::memcmp(to, o.to, sizeof to) == 0;
}

CorridorCache::Slot* CorridorCache::slotOf(const CorridorQuery& q) {
  if (slots_.empty()) return nullptr;
  std::uint32_t words[8];
  std::memcpy(words, &q.start, 4);
  std::memcpy(words + 1, &q.end, 4);
  std::memcpy(words + 2, q.from, 12);
  std::memcpy(words + 5, q.to, 12);
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the words
  for (int i = 0; i < 8; ++i) h = (h ^ words[i]) * 1099511628211ull;
  // The mask reaches every slot only because resize makes the count a power of two; the shift
  // folds high bits of the hash into the low ones the mask keeps.
  return &slots_[(h ^ (h >> 29)) & (slots_.size() - 1)];
}

const std::vector<dtPolyRef>* CorridorCache::find(const CorridorQuery& q, dtStatus& status) {
  Slot* s = slotOf(q);
  if (!s || !s->used || !(s->query == q)) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  status = s->status;
  return &s->path;
}

void CorridorCache::keep(const CorridorQuery& q, dtStatus status, const dtPolyRef* path,
                         int count) {
  Slot* s = slotOf(q);
  if (!s) return;
  s->used = true;
  s->query = q;
  s->status = status;
  s->path.assign(path, path + count);
}

int CorridorCache::size() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used;
  return n;
}

void CorridorCache::clear() {
  for (Slot& s : slots_) s.used = false;
}

// Rounds up, so 48 gives 64 slots, and drops all kept corridors, since a query's slot depends on
// the count.
void CorridorCache::resize(int capacity) {
  std::size_t n = 0;
  if (capacity > 0) {
    n = 1;
    while (n < std::size_t(capacity)) n *= 2;
  }
  slots_.assign(n, Slot{});
}

}  // namespace nh::navigation
