#include "vrkLeafLevels.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "vrkLineLayout.h"

namespace {

std::atomic<uint64_t> g_changes{1};

}  // namespace

void vrkLeafLevels_C::NoteChange() { g_changes.fetch_add(1, std::memory_order_relaxed); }

void vrkLeafLevels_C::Build(const vrkLineSegment_C& leaf, Leaf_S& index) {
  static_assert(std::tuple_size_v<decltype(index.upTo)> == kZoomLevels);
  index.change = g_changes.load(std::memory_order_relaxed);
  index.first = leaf.GetFirstPoint();
  index.last = leaf.GetLastPoint();
  index.count = leaf.GetCount();
  index.points.clear();
  std::array<uint32_t, kZoomLevels> perLevel{};
  std::vector<uint8_t> levels;
  const vrkWayPoint_C* w = leaf.GetFirstPoint();
  for (int32_t i = 0; w && i < leaf.GetCount(); ++i) {
    const int32_t level = GetDisplayLevel(w);
    if (level != kNoDisplayLevel && level < kZoomLevels) {
      index.points.push_back(const_cast<vrkWayPoint_C*>(w));
      levels.push_back(static_cast<uint8_t>(level));
      ++perLevel[static_cast<size_t>(level)];
    }
    if (w == leaf.GetLastPoint()) break;
    w = NextWayPoint(w);
  }
  // A counting sort by level keeps the leaf's order within each level.
  std::array<uint32_t, kZoomLevels> next{};
  uint32_t total = 0;
  for (size_t l = 0; l < perLevel.size(); ++l) {
    next[l] = total;
    total += perLevel[l];
    index.upTo[l] = total;
  }
  index.byLevel.assign(total, 0);
  for (uint32_t p = 0; p < levels.size(); ++p) index.byLevel[next[levels[p]]++] = p;
}

void vrkLeafLevels_C::Forget(const vrkLineSegment_C* leaf) {
  m_leaves.erase(leaf);
}

void vrkLeafLevels_C::Clear() {
  m_leaves.clear();
}

void vrkLeafLevels_C::PointsAtLevel(const vrkLineSegment_C& leaf, int32_t level, std::vector<vrkWayPoint_C*>& out) {
  if (level < 0 || level >= kZoomLevels) return;
  Leaf_S& index = m_leaves[&leaf];
  if (index.change != g_changes.load(std::memory_order_relaxed) || index.first != leaf.GetFirstPoint() ||
      index.last != leaf.GetLastPoint() || index.count != leaf.GetCount())
    Build(leaf, index);
  const uint32_t shown = index.upTo[static_cast<size_t>(level)];
  if (shown == 0) return;
  // The shown positions marked, then read back in the leaf's order.
  m_shown.assign((index.points.size() + 63) / 64, 0);
  for (uint32_t i = 0; i < shown; ++i) {
    const uint32_t p = index.byLevel[i];
    m_shown[p / 64] |= uint64_t{1} << (p % 64);
  }
  for (size_t word = 0; word < m_shown.size(); ++word) {
    for (uint64_t bits = m_shown[word]; bits; bits &= bits - 1)
      out.push_back(index.points[word * 64 + static_cast<size_t>(std::countr_zero(bits))]);
  }
}
