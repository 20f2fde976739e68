#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vrkObj.h"

// The live links of one link table by start object, each start's links in ascending identifier
// order. A record is filed under the start it had at its last update; its table updates it
// whenever the record's row is written or read and whenever its deleted mark changes, and takes it
// out before the record's memory goes.
class vrkLinkIndex_C {
 public:
  // Files the link under its current start, or takes it out when it is deleted or has no start.
  void Update(const vrkTag_C* link);
  void Remove(int32_t id);
  void Clear();
  // The links filed under the start, by ascending identifier; null for none.
  const std::vector<const vrkTag_C*>* Find(uint8_t startType, int32_t startId) const;

 private:
  static uint64_t KeyOf(uint8_t startType, int32_t startId) {
    return static_cast<uint64_t>(startType) << 32 | static_cast<uint32_t>(startId);
  }
  void Unfile(int32_t id, uint64_t key);

  std::unordered_map<uint64_t, std::vector<const vrkTag_C*>> m_byStart;
  std::vector<uint64_t> m_keyOf;  // by identifier: the key a record is filed under, 0 for none
};
