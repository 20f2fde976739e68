#pragma once

#include <cstdint>
#include <vector>

#include "utWString.h"

struct vrkPOI_C;

// One destination of the open trip: a POI of the "Dest" type whose attributes are value records
// under that type's value definitions. Reading never creates a definition; writing creates the
// one it needs. The schedule lives in memory only and is lost when the store reloads. Without a
// POI the getters give empty text or -1 and the setters do nothing.
class DestinationItem {
 public:
  explicit DestinationItem(vrkPOI_C* poi) : m_poi(poi) {}
  DestinationItem(const DestinationItem&) = delete;
  DestinationItem& operator=(const DestinationItem&) = delete;

  vrkPOI_C* GetPOI() const { return m_poi; }
  utWString_C GetName() const;
  void SetName(const utWString_C& name);
  utWString_C GetBrief() const;
  void SetBrief(const utWString_C& text);
  utWString_C GetDescription() const;
  void SetDescription(const utWString_C& text);
  // 0 to 5 as stored; a text that is no number reads 0, a missing value -1.
  int32_t GetRating() const;
  void SetRating(int32_t rating);
  int32_t GetCategoryNumber() const;
  void SetCategoryNumber(int32_t number);
  utWString_C GetCategoryName() const;
  // Nothing changes when the name is no category's.
  void SetCategoryByName(const utWString_C& name);
  utWString_C GetTags() const;
  // Registers the text's distinct tags (a tag named twice, in any case, counts once) in place of
  // the item's former ones and stores the text unchanged.
  void SetTags(const utWString_C& text);
  const std::vector<int32_t>& GetTagIds() const { return m_tagIds; }
  // The schedule as a file time of the local date and time entered.
  bool HasSchedule(uint64_t& schedule) const;
  void SetSchedule(uint64_t schedule);
  void ClearSchedule() { m_hasSchedule = false; }
  utWString_C GetRouteInfo() const;

  // Gives every tag id back to the dictionary and empties the list.
  void ReleaseTags();
  // The tag registration of SetTags without storing the text (a reload reads the stored one).
  void RegisterTags(const utWString_C& text);

 private:
  utWString_C GetValue(const char16_t* key, uint8_t kind) const;
  void SetValue(const char16_t* key, uint8_t kind, const utWString_C& text);
  int32_t GetNumber(const char16_t* key, uint8_t kind) const;

  vrkPOI_C* m_poi;
  std::vector<int32_t> m_tagIds;
  bool m_hasSchedule = false;
  uint64_t m_schedule = 0;
};
