#include "vrkProjExport.h"

#include <algorithm>
#include <vector>

#include "vrkProject.h"

namespace {

// Fills a new array of count + 1 entries from the list's head; entries the list does not fill,
// and the last one, stay null.
template <typename R>
std::unique_ptr<R* []> BuildArray(utList_C<R*>* list) {
  if (!list || list->IsEmpty()) return nullptr;
  const int32_t count = list->GetCount();
  auto array = std::make_unique<R*[]>(count + 1);
  int32_t i = 0;
  for (utListNode_S* pos = list->GetHeadPosition(); pos && i < count; ++i) {
    R* record = utList_C<R*>::GetNext(pos);
    if (!record) break;
    array[i] = record;
  }
  return array;
}

}  // namespace

vrkPOI_C** vrkProjExport_C::GetPOIArray() {
  m_poiArray = BuildArray(m_pois);
  return m_poiArray.get();
}

void SortLinesByStartTime(vrkLine_C** lines, int32_t count) {
  if (!lines || count < 2) return;
  // Each line's time is read once, before sorting, and nothing is written.
  struct Keyed {
    vrkTimeKey_S key;
    vrkLine_C* line;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) keyed.push_back({LineTimeKey(lines[i]), lines[i]});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return CompareTimeKeys(a.key, b.key) < 0; });
  for (int32_t i = 0; i < count; ++i) lines[i] = keyed[static_cast<size_t>(i)].line;
}

vrkLine_C** vrkProjExport_C::GetLineArray() {
  m_lineArray = BuildArray(m_lines);
  if (!m_lineArray) return nullptr;
  int32_t filled = 0;
  while (filled < m_lines->GetCount() && m_lineArray[filled]) ++filled;
  SortLinesByStartTime(m_lineArray.get(), filled);
  return m_lineArray.get();
}
