#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wayfarn/DestinationItem.h"
#include "utMsgHub.h"
#include "utWString.h"

class vrkProject_C;
struct vrkPOI_C;
struct vrkType_C;

// Keys and kinds of the value definitions of a destination, in the order Init makes them.
namespace DestKey {
inline constexpr char16_t kTypeName[] = u"Dest";
inline constexpr uint8_t kPOIKind = 9;
inline constexpr char16_t kBrief[] = u"brief";
inline constexpr char16_t kDescription[] = u"Description";
inline constexpr char16_t kRating[] = u"rating";
inline constexpr char16_t kTag[] = u"tag";
inline constexpr char16_t kCategory[] = u"catid";
inline constexpr char16_t kPreload[] = u"preload";
inline constexpr char16_t kLocalName[] = u"localname";
inline constexpr char16_t kRouteInfo[] = u"RouteInfo";
inline constexpr uint8_t kTextKind = 12;
inline constexpr uint8_t kRatingKind = 9;
inline constexpr uint8_t kCategoryKind = 17;
inline constexpr uint8_t kPreloadKind = 3;
inline constexpr uint8_t kRouteInfoKind = 1;
inline constexpr char16_t kIconName[] = u"destination.png";
}  // namespace DestKey

// One word of the tag dictionary: ids count up from 1 and are never reused; tags compare without
// regard to case and keep the spelling they were first written in.
struct DestTagEntry {
  int32_t id = 0;
  int32_t useCount = 0;
  utWString_C name;
};

// A route of the first destination's route group text, with the destinations it names.
struct DestRouteGroup {
  utWString_C name;
  std::vector<DestinationItem*> items;
};

// The destinations of the open trip: one item per POI of the "Dest" type, rebuilt from the
// project when not loaded; the categories (TagD records named "0", "1", ... with their show
// names); and the dictionary of tags in use, which lives as long as the program. Registered on
// the project hub: its id is the sender of code 20 after each reload; a trip that closes takes
// the items with it.
class DestinationMgr {
 public:
  static DestinationMgr& Instance();
  ~DestinationMgr();
  DestinationMgr(const DestinationMgr&) = delete;
  DestinationMgr& operator=(const DestinationMgr&) = delete;

  // Binds the store to the active trip: the type, its value definitions, the icon, the default
  // categories of a trip that has none; then a reload (with the program's "preload.dst" when asked).
  void Init(const std::vector<utWString_C>& defaultCategories, bool loadPreload);
  void Reload(bool loadPreload);

  bool IsDestination(const vrkPOI_C* poi) const;
  // Null for a POI of another type; otherwise after a reload when not loaded.
  DestinationItem* FindByPOI(const vrkPOI_C* poi);
  // A new POI of the Dest type at the position (altitude unset) and its item; null without a trip.
  DestinationItem* AddDestination(const utWString_C& name, const utWString_C& categoryName,
                                  const utWString_C& tags, int32_t rating, const utWString_C& brief,
                                  const utWString_C& description, double latitude, double longitude);
  // Takes the item out of its routes (a route left empty goes), releases its tags and deletes its
  // POI with its values.
  void DeleteDestination(DestinationItem* item);

  int32_t GetCategoryCount() const;
  utWString_C GetCategoryName(int32_t number) const;
  // The number of the first category whose show name equals the name without regard to case; -1.
  int32_t FindCategoryNumber(const utWString_C& name) const;
  // Gives the category of that number a new show name; false when there is none.
  bool SetCategoryName(int32_t number, const utWString_C& name) const;

  // Appends the tags in use, in dictionary order; returns how many were appended.
  int32_t GetUsedTags(std::vector<utWString_C>& tags) const;
  int32_t RegisterTag(const utWString_C& tag);
  int32_t FindTagId(const utWString_C& tag) const;
  utWString_C GetTagName(int32_t id) const;
  void ReleaseTag(int32_t id);

  // Copies every destination of a destination file (a trip archive) into the active trip; true
  // when the file's project opened. The file is unpacked into a private temporary folder outside
  // the workspace, which is removed afterwards.
  bool ImportFile(const utWString_C& path);

  bool IsLoaded() const { return m_loaded; }
  vrkType_C* GetDestType() const { return m_destType; }
  const std::vector<std::unique_ptr<DestinationItem>>& Items() const { return m_items; }
  const std::vector<DestRouteGroup>& RouteGroups() const { return m_routes; }
  const std::vector<DestTagEntry>& Tags() const { return m_tags; }
  int32_t GetListenerId() const { return m_listenerId; }

 private:
  DestinationMgr();
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  // Forgets the items and routes (their POIs are gone or about to be); tags stay registered.
  void DropItems();
  DestTagEntry* FindTag(int32_t id);

  std::vector<std::unique_ptr<DestinationItem>> m_items;
  bool m_loaded = false;
  vrkType_C* m_destType = nullptr;
  std::vector<DestTagEntry> m_tags;
  int32_t m_nextTagId = 1;
  std::vector<DestRouteGroup> m_routes;
  int32_t m_listenerId = 0;
};

// Copies a destination POI with its position and all its values (definitions matched by kind and
// exact name, made when missing) into the project's first top "Dest" type (made when missing).
void CopyDestination(const vrkPOI_C* source, vrkProject_C* target);
