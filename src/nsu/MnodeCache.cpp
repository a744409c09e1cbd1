#include "MnodeCache.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// The index's names compare in upper case (ASCII letters only, so that
// the order never depends on the host's locale).
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The lines a search of a digest reads, fetched together rather than one
// miss after another: the windows, then a leaf's values (where a look-up
// mostly ends) or an inner node's links to its children.
void prefetch(const MnodeDigest& d, bool leaf) {
  const char* p = reinterpret_cast<const char*>(&d);
  for (size_t line = 0; line < offsetof(MnodeDigest, link); line += 64) __builtin_prefetch(p + line);
  const size_t from = leaf ? offsetof(MnodeDigest, value) : offsetof(MnodeDigest, link);
  const size_t end = leaf ? sizeof d : offsetof(MnodeDigest, value);
  for (size_t line = from; line < end; line += 64) __builtin_prefetch(p + line);
}

}  // namespace

bool MnodeKey::Set(const char* text, int32_t v) {
  if (!text) return false;
  size_t n = std::strlen(text);
  if (n >= Mnode::kNameSize) return false;
  std::memset(name, 0, sizeof name);
  for (size_t i = 0; i < n; ++i) name[i] = upper(text[i]);
  value = v;
  return true;
}

bool Mnode::CheckAndTidy(const Fmgr& file) {
  if (count > kMaxEntries) return false;
  if (child0 != 0 && !file.IsBlock(child0, sizeof(Mnode))) return false;
  for (uint32_t i = 0; i < count; ++i) {
    MnodeEntry& e = entries[i];
    if ((e.child == 0) != IsLeaf() || (e.child != 0 && !file.IsBlock(e.child, sizeof(Mnode)))) return false;
    auto* end = static_cast<char*>(std::memchr(e.name, 0, kNameSize));
    if (!end) return false;
    std::fill(end, e.name + kNameSize, 0);
    if (i > 0 && CompareKeys(e.name, e.value, entries[i - 1]) < 0) return false;
  }
  return true;
}

MnodeCache::MnodeCache(Fmgr& file, int buckets)
    : m_file(file), m_count(static_cast<size_t>(std::max(buckets, kFewestBuckets))) {
  // The mapping starts on a huge-page boundary, so that every whole huge
  // page of it can be one; the leaves' digests and the inner pool begin on
  // one of their own, since a deep look-up reads them alone.
  constexpr size_t kHugePage = 2u << 20;
  auto round = [](size_t n) { return (n + kHugePage - 1) / kHugePage * kHugePage; };
  const size_t nodeBytes = round(m_count * sizeof(Mnode));
  const size_t digestBytes = round(m_count * sizeof(MnodeDigest));
  m_mapped = nodeBytes + 2 * digestBytes;
  void* p = mmap(nullptr, m_mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(p);
  char* aligned = reinterpret_cast<char*>(round(reinterpret_cast<uintptr_t>(start)));
  if (aligned > start) munmap(start, aligned - start);
  munmap(aligned + m_mapped, start + kHugePage - aligned);
  madvise(aligned, m_mapped, MADV_HUGEPAGE);
  m_nodes = reinterpret_cast<Mnode*>(aligned);
  m_digests = reinterpret_cast<MnodeDigest*>(aligned + nodeBytes);  // zero: none valid
  m_inner = reinterpret_cast<MnodeDigest*>(aligned + nodeBytes + digestBytes);
  m_offsets.assign(m_count, 0);
  m_innerOf.assign(m_count, kNoInner);
}

MnodeCache::~MnodeCache() { munmap(m_nodes, m_mapped); }

size_t MnodeCache::slotOf(uint32_t offset) {
  const uint32_t first = m_file.HeaderAreaSize();
  if (!m_file.IsBlock(offset, sizeof(Mnode)) || (offset - first) % sizeof(Mnode) != 0)
    throw IndexFailure{FileCorrupted};
  size_t slot = (offset - first) / sizeof(Mnode);
  if (slot >= m_slots.size()) m_slots.resize(std::max(slot + 1, m_slots.size() * 2));
  return slot;
}

// The slot of a node pinned before (its offset was checked then).
MnodeCache::Slot& MnodeCache::cached(uint32_t offset) {
  static Slot none;
  size_t slot = (offset - m_file.HeaderAreaSize()) / sizeof(Mnode);
  if (slot >= m_slots.size()) return none = Slot{};
  return m_slots[slot];
}

void MnodeCache::write(int b) {
  Check(m_file.Write(&m_nodes[b], sizeof(Mnode), m_offsets[b]));
  cached(m_offsets[b]).dirty = false;
}

void MnodeCache::forget(int b) {
  if (m_offsets[b] != 0) m_slots[slotOf(m_offsets[b])] = Slot{};
  m_offsets[b] = 0;
  m_digests[b].valid = false;
  m_digests[b].self = 0;
  releaseInner(b);
}

void MnodeCache::releaseInner(int b) {
  const uint32_t i = m_innerOf[b];
  if (i == kNoInner) return;
  m_inner[i].valid = false;
  m_inner[i].self = 0;
  m_innerFree.push_back(i);
  m_innerOf[b] = kNoInner;
}

void MnodeCache::invalidate(int b) {
  m_digests[b].valid = false;
  if (m_innerOf[b] != kNoInner) m_inner[m_innerOf[b]].valid = false;
}

MnodeDigest& MnodeCache::placeDigest(int b) {
  const bool inner = !m_nodes[b].IsLeaf();
  if (!inner) {
    releaseInner(b);
    return m_digests[b];
  }
  uint32_t& i = m_innerOf[b];
  if (i == kNoInner) {
    if (!m_innerFree.empty()) {
      i = m_innerFree.back();
      m_innerFree.pop_back();
    } else {
      i = m_innerUsed++;  // never more than the buckets: one a bucket at most
    }
    m_inner[i].valid = false;
  }
  return m_inner[i];
}

MnodeDigest* MnodeCache::guessed(uint32_t guess) {
  if (guess & kInnerGuess) {
    guess &= ~kInnerGuess;
    return guess < m_innerUsed ? &m_inner[guess] : nullptr;
  }
  return guess < m_count ? &m_digests[guess] : nullptr;
}

uint32_t MnodeCache::GuessOf(const MnodeDigest& d) const {
  if (&d >= m_inner && &d < m_inner + m_count) return static_cast<uint32_t>(&d - m_inner) | kInnerGuess;
  return static_cast<uint32_t>(&d - m_digests);
}

// The clock: a used node gets a second chance, an unused unpinned one
// gives up its bucket. Two sweeps find one unless every node is pinned.
int MnodeCache::freeBucket() {
  for (size_t step = 0; step < 2 * m_count + 1; ++step) {
    int b = static_cast<int>(m_hand);
    m_hand = (m_hand + 1) % m_count;
    if (m_offsets[b] == 0) return b;
    Slot& s = m_slots[slotOf(m_offsets[b])];
    if (s.pins > 0) continue;
    if (s.used || digestOf(b).searched) {
      s.used = false;
      digestOf(b).searched = false;
      continue;
    }
    if (s.dirty) write(b);
    forget(b);
    return b;
  }
  throw IndexFailure{CacheFull};
}

int MnodeCache::hold(uint32_t offset, bool fresh, bool pin) {
  const size_t slot = slotOf(offset);
  if (m_slots[slot].bucket < 0) {
    int b = freeBucket();
    Mnode& node = m_nodes[b];
    invalidate(b);
    m_digests[b].self = 0;
    if (fresh) {
      std::memset(&node, 0, sizeof node);
    } else {
      ExceptionCode e = m_file.Read(&node, sizeof node, offset);
      if (!e && !node.CheckAndTidy(m_file)) e = FileCorrupted;
      if (e) throw IndexFailure{e};  // the bucket stays unused
    }
    m_offsets[b] = offset;
    m_slots[slot] = Slot{b, 0, fresh, false};
  }
  Slot& s = m_slots[slot];
  s.used = true;
  if (pin) ++s.pins;
  return s.bucket;
}

Mnode& MnodeCache::Pin(uint32_t offset, bool fresh) {
  const int b = hold(offset, fresh, true);
  invalidate(b);
  // A change reads and moves entries all over the node: fetch its lines together.
  const char* p = reinterpret_cast<const char*>(&m_nodes[b]);
  for (size_t line = 0; line < sizeof(Mnode); line += 64) __builtin_prefetch(p + line);
  return m_nodes[b];
}

MnodeDigest& MnodeCache::Search(uint32_t offset, uint32_t guess, bool leaf) {
  if (MnodeDigest* d = guessed(guess)) {
    prefetch(*d, leaf);
    if (d->valid && d->self == offset) {
      d->searched = true;
      return *d;
    }
  }
  const int b = hold(offset, false, false);
  MnodeDigest& d = placeDigest(b);
  prefetch(d, leaf);
  if (!d.valid) {
    d.Build(m_nodes[b]);
    d.self = offset;
    d.bucket = static_cast<uint32_t>(b);
  }
  return d;
}

void MnodeCache::Unpin(uint32_t offset) {
  Slot& s = cached(offset);
  if (s.pins > 0) --s.pins;
}

void MnodeCache::MarkDirty(uint32_t offset) {
  Slot& s = cached(offset);
  if (s.bucket >= 0) s.dirty = true;
}

void MnodeCache::Drop(uint32_t offset) {
  Slot& s = cached(offset);
  if (s.bucket >= 0) forget(s.bucket);
}

void MnodeCache::Flush() {
  // In file order, so that the writes go forward through the file.
  for (size_t slot = 0; slot < m_slots.size(); ++slot)
    if (m_slots[slot].bucket >= 0 && m_slots[slot].dirty) write(m_slots[slot].bucket);
}
