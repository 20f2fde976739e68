#include "vrkLinkIndex.h"

#include <algorithm>

namespace {

bool IdBelow(const vrkTag_C* link, int32_t id) { return link->id < id; }

}  // namespace

void vrkLinkIndex_C::Update(const vrkTag_C* link) {
  if (!link || link->id <= 0) return;
  const auto slot = static_cast<size_t>(link->id);
  const uint64_t key = link->deleted || link->startType == 0 ? 0 : KeyOf(link->startType, link->startId);
  const uint64_t old = slot < m_keyOf.size() ? m_keyOf[slot] : 0;
  if (key == old) return;
  if (old) Unfile(link->id, old);
  if (!key) return;
  if (slot >= m_keyOf.size()) m_keyOf.resize(slot + 1, 0);
  m_keyOf[slot] = key;
  std::vector<const vrkTag_C*>& links = m_byStart[key];
  links.insert(std::lower_bound(links.begin(), links.end(), link->id, IdBelow), link);
}

void vrkLinkIndex_C::Remove(int32_t id) {
  const auto slot = static_cast<size_t>(id);
  if (id > 0 && slot < m_keyOf.size() && m_keyOf[slot]) Unfile(id, m_keyOf[slot]);
}

void vrkLinkIndex_C::Clear() {
  std::unordered_map<uint64_t, std::vector<const vrkTag_C*>>().swap(m_byStart);
  std::vector<uint64_t>().swap(m_keyOf);
}

const std::vector<const vrkTag_C*>* vrkLinkIndex_C::Find(uint8_t startType, int32_t startId) const {
  const auto found = m_byStart.find(KeyOf(startType, startId));
  return found == m_byStart.end() ? nullptr : &found->second;
}

void vrkLinkIndex_C::Unfile(int32_t id, uint64_t key) {
  m_keyOf[static_cast<size_t>(id)] = 0;
  const auto found = m_byStart.find(key);
  if (found == m_byStart.end()) return;
  std::vector<const vrkTag_C*>& links = found->second;
  const auto at = std::lower_bound(links.begin(), links.end(), id, IdBelow);
  if (at != links.end() && (*at)->id == id) links.erase(at);
  if (links.empty()) m_byStart.erase(found);
}
