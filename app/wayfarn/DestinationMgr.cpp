/*
 * Holds the open trip's destinations in memory as items over its "Dest" POIs, with route groups
 * and a counted tag dictionary beside them. Init prepares the trip's type, definitions, icon and
 * categories, then has Reload build the items; the hub callback drops them when the project
 * closes. m_loaded tells whether the items match the trip: an import clears it, and the next
 * Reload rebuilds. Route groups hold plain pointers to items that m_items owns, so they must be
 * cleared or purged before an item goes. Categories are not cached but read from the project's tag
 * definitions at each call.
 */
#include "wayfarn/DestinationMgr.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <string_view>

#include "wayfarn/DestTagText.h"
#include "FindOrCreateValueDef.h"
#include "FolderUtils.h"
#include "IconMgr.h"
#include "RunTempDir.h"
#include "wayfarn/TripArchive.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "utText.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

namespace {

constexpr char16_t kPreloadFile[] = u"preload.dst";
constexpr char16_t kImportFolder[] = u"TmpWSForImport";

std::vector<vrkTagDef_C*> TagDefs(vrkProject_C* project) {
  std::vector<vrkTagDef_C*> defs;
  // Without an open trip the list is empty, so the category methods built on it report no category
  // instead of failing.
  if (!project) return defs;
  utList_C<vrkTagDef_C*> list;
  project->GetTagDefs(list);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) defs.push_back(utList_C<vrkTagDef_C*>::GetNext(pos));
  return defs;
}

std::vector<vrkPOI_C*> ProjectPOIs(vrkProject_C* project) {
  std::vector<vrkPOI_C*> pois;
  utList_C<vrkPOI_C*> list;
  project->GetPOIs(list, nullptr, duGeoRect_C());
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) pois.push_back(utList_C<vrkPOI_C*>::GetNext(pos));
  return pois;
}

// The top "Dest" types of POIs, in store order.
std::vector<vrkType_C*> DestTypes(vrkProject_C* project) {
  std::vector<vrkType_C*> found;
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
    if (type->GetObjectKind() == DestKey::kPOIKind && type->GetName() &&
        std::u16string_view(type->GetName()) == DestKey::kTypeName) {
      found.push_back(type);
    }
  }
  return found;
}

void SetDestinationIcon(vrkProject_C* project, const vrkPOI_C* poi) {
  // A style the POI already has is kept and only its icon name changes; a new one is made when
  // there is none.
  vrkVStyle_C* style = GetObjectStyle(poi);
  if (!style) style = CreateObjectStyle(project, poi);
  if (style) vrkVStyle::SetIconName(style, DestKey::kIconName);
}

utWString_C Decimal(int32_t value) {
  utWString_C text;
  Format(text, u"%d", value);
  return text;
}

// Letter case counts here, and a null text equals an empty one.
bool SameText(const char16_t* a, const utWString_C& b) {
  return std::u16string_view(a ? a : u"") == std::u16string_view(b.IsEmpty() ? u"" : b.GetStr());
}

}  // namespace

DestinationMgr& DestinationMgr::Instance() {
  static DestinationMgr store;
  return store;
}

// The hub hands this pointer back to the static OnHub as user; the destructor unregisters it so
// that no message reaches a destroyed store.
DestinationMgr::DestinationMgr() { m_listenerId = GetPrjMsgHub().Register(&DestinationMgr::OnHub, this); }

DestinationMgr::~DestinationMgr() { GetPrjMsgHub().Unregister(m_listenerId); }

int32_t DestinationMgr::OnHub(int32_t, int32_t code, utHubParam_C, void* user) {
  auto* store = static_cast<DestinationMgr*>(user);
  // Items and m_destType point into the closing project, so they go with it. The tag dictionary
  // stays, and the next Reload resets its counts.
  if (code == kPrjHubProjectClosed) {
    store->DropItems();
    store->m_destType = nullptr;
    store->m_loaded = false;
  }
  return 0;
}

void DestinationMgr::DropItems() {
  // Routes first, since their groups point to the items destroyed next.
  m_routes.clear();
  m_items.clear();
}

void DestinationMgr::Init(const std::vector<utWString_C>& defaultCategories, bool loadPreload) {
  TripMgr& workspace = TripMgr::Instance();
  vrkProject_C* project = workspace.GetActiveProject();
  // Set again at each Init because the type belongs to the trip that is now active; without it no
  // POI counts as a destination.
  m_destType = workspace.FindOrCreateType(DestKey::kPOIKind, DestKey::kTypeName);
  if (!project || !m_destType) return;
  struct Def_S {
    const char16_t* key;
    uint8_t kind;
  };
  constexpr Def_S kDefs[] = {
      {DestKey::kBrief, DestKey::kTextKind},       {DestKey::kDescription, DestKey::kTextKind},
      {DestKey::kRating, DestKey::kRatingKind},    {DestKey::kTag, DestKey::kTextKind},
      {DestKey::kCategory, DestKey::kCategoryKind}, {DestKey::kPreload, DestKey::kPreloadKind},
      {DestKey::kLocalName, DestKey::kTextKind},
  };
  // Made up front so that the trip has these definitions even before a destination is stored.
  for (const Def_S& def : kDefs) FindOrCreateValueDef(project, m_destType, def.key, def.kind, false);

  // The program's own icon, copied from its icon pool into the trip's unless the trip keeps it.
  ProjectIconMgr& icons = ProjectIconMgr::Instance();
  if (!icons.HasIcon(DestKey::kIconName)) icons.ImportIcon(DestKey::kIconName);

  // Defaults go only into a trip without categories, so names the user changed survive. The index
  // becomes the internal name and the text the shown one: the first default is stored as "0".
  if (TagDefs(project).empty()) {
    for (size_t i = 0; i < defaultCategories.size(); ++i) {
      const utWString_C& name = defaultCategories[i];
      CreateTagDef(project->GetStore(), Decimal(static_cast<int32_t>(i)).GetStr(),
                   name.IsEmpty() ? u"" : name.GetStr(), nullptr);
    }
  }
  // Forces the rebuild; Reload returns at once while the flag is set.
  m_loaded = false;
  Reload(loadPreload);
}

void DestinationMgr::Reload(bool loadPreload) {
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  if (!project || m_loaded) return;
  DropItems();
  // DropItems destroys items without releasing their tags, so the counts restart at zero and the
  // loop below counts each use again. The entries stay, which keeps a tag's id the same across
  // reloads.
  for (DestTagEntry& tag : m_tags) tag.useCount = 0;
  for (vrkPOI_C* poi : ProjectPOIs(project)) {
    if (!IsDestination(poi)) continue;
    auto item = std::make_unique<DestinationItem>(poi);
    // Registers the stored text without writing it back, so that loading does not change the trip.
    item->RegisterTags(item->GetTags());
    m_items.push_back(std::move(item));
  }
  if (!m_items.empty()) {
    // Route groups are read from the first item alone; route texts on other items have no effect
    // here.
    const utWString_C routeInfo = m_items.front()->GetRouteInfo();
    // The text ((North)(Lake)(Mill)) gives one group named North with the items Lake and Mill.
    for (const RouteGroupText_S& text : ParseRouteInfo(routeInfo.IsEmpty() ? u"" : routeInfo.GetStr())) {
      DestRouteGroup& group = m_routes.emplace_back();
      group.name = utWString_C(text.name.c_str());
      for (const std::u16string& member : text.members) {
        // Names are matched exactly. Of several destinations with one name the first is taken, and
        // a member that no longer exists is skipped, which can leave a group empty.
        const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
          return SameText(vrkPOI::GetName(item->GetPOI()), utWString_C(member.c_str()));
        });
        if (found != m_items.end()) group.items.push_back(found->get());
      }
    }
  }
  // Must come before the import: ImportFile clears the flag after copying, and setting it
  // afterwards would hide the new POIs from the next Reload.
  m_loaded = true;
  if (loadPreload) {
    ImportFile(CombinePath(TripMgr::Instance().GetProgramFolder(), utWString_C(kPreloadFile), false));
  }
  // Sent once the flag is settled, so a receiver that calls Reload(false) also picks up
  // destinations just imported.
  DestinationsReloadedMsg::Send(m_listenerId);
}

bool DestinationMgr::IsDestination(const vrkPOI_C* poi) const {
  // Compares type pointers, so the answer is false before Init has found the type and after the
  // project has closed.
  return poi && m_destType && vrkPOI::GetType(poi) == m_destType;
}

DestinationItem* DestinationMgr::FindByPOI(const vrkPOI_C* poi) {
  if (!IsDestination(poi)) return nullptr;
  // Can rebuild the whole list, for example after an import; item pointers obtained earlier are
  // then no longer valid.
  Reload(false);
  for (const auto& item : m_items) {
    if (item->GetPOI() == poi) return item.get();
  }
  return nullptr;
}

DestinationItem* DestinationMgr::AddDestination(const utWString_C& name, const utWString_C& categoryName,
                                                const utWString_C& tags, int32_t rating, const utWString_C& brief,
                                                const utWString_C& description, double latitude,
                                                double longitude) {
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  if (!project || !m_destType) return nullptr;
  // The coordinate takes longitude first, the reverse of this method's parameters.
  vrkPOI_C* poi = CreatePOI(project, name.IsEmpty() ? u"" : name.GetStr(), m_destType, duPoint_C(-1, -1),
                            duCoordinate_C(longitude, latitude, -5000.0), nullptr, 0);
  if (!poi) return nullptr;
  SetDestinationIcon(project, poi);
  auto item = std::make_unique<DestinationItem>(poi);
  // With an unknown category name nothing is stored, and the item's category number reads -1.
  item->SetCategoryByName(categoryName);
  item->SetTags(tags);
  item->SetRating(rating);
  item->SetBrief(brief);
  item->SetDescription(description);
  item->ClearSchedule();
  m_items.push_back(std::move(item));
  // The store keeps ownership; the pointer is good until the item is deleted or the list is
  // rebuilt.
  return m_items.back().get();
}

void DestinationMgr::DeleteDestination(DestinationItem* item) {
  for (DestRouteGroup& group : m_routes) std::erase(group.items, item);
  // Removes each group without items, including one that was already empty because none of its
  // names matched at loading.
  std::erase_if(m_routes, [](const DestRouteGroup& group) { return group.items.empty(); });
  const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& own) { return own.get() == item; });
  // Up to here item is only compared, not dereferenced, so a pointer the store does not own ends
  // here.
  if (found == m_items.end()) return;
  // Tags and POI are reached through the item, so both go before the erase that destroys it.
  item->ReleaseTags();
  if (item->GetPOI()) DeletePOI(item->GetPOI());
  m_items.erase(found);
}

int32_t DestinationMgr::GetCategoryCount() const {
  return static_cast<int32_t>(TagDefs(TripMgr::Instance().GetActiveProject()).size());
}

utWString_C DestinationMgr::GetCategoryName(int32_t number) const {
  // Categories are found by their number as text: 2 looks for the internal name "2". The -1 of a
  // destination without a category looks for "-1", which Init does not create.
  const utWString_C wanted = Decimal(number);
  for (vrkTagDef_C* def : TagDefs(TripMgr::Instance().GetActiveProject())) {
    if (SameText(def->GetName(), wanted)) return utWString_C(def->GetShowName());
  }
  return {};
}

int32_t DestinationMgr::FindCategoryNumber(const utWString_C& name) const {
  for (vrkTagDef_C* def : TagDefs(TripMgr::Instance().GetActiveProject())) {
    // The shown name is compared without regard to case; the number then comes from the internal
    // name.
    if (utWcsEqual(def->GetShowName() ? def->GetShowName() : u"", name.IsEmpty() ? u"" : name.GetStr(), true)) {
      return utWtoi(def->GetName());
    }
  }
  return -1;
}

bool DestinationMgr::SetCategoryName(int32_t number, const utWString_C& name) const {
  const utWString_C wanted = Decimal(number);
  for (vrkTagDef_C* def : TagDefs(TripMgr::Instance().GetActiveProject())) {
    // Only the shown name changes. Destinations store the number, so they all follow the new name
    // without being rewritten.
    if (SameText(def->GetName(), wanted)) return def->SetShowName(name.IsEmpty() ? u"" : name.GetStr());
  }
  return false;
}

// Appends to the caller's vector without clearing it, and returns how many were added. Tags whose
// uses have all been released are skipped.
int32_t DestinationMgr::GetUsedTags(std::vector<utWString_C>& tags) const {
  int32_t count = 0;
  for (const DestTagEntry& tag : m_tags) {
    if (tag.useCount <= 0) continue;
    tags.push_back(tag.name);
    ++count;
  }
  return count;
}

int32_t DestinationMgr::FindTagId(const utWString_C& tag) const {
  if (tag.IsEmpty()) return -1;
  for (const DestTagEntry& entry : m_tags) {
    if (utWcsEqual(entry.name.GetStr(), tag.GetStr(), true)) return entry.id;
  }
  return -1;
}

// The first spelling is kept: registering "beach" and then "Beach" leaves one entry named "beach"
// with two uses, and both calls return the same id.
int32_t DestinationMgr::RegisterTag(const utWString_C& tag) {
  if (tag.IsEmpty()) return -1;
  const int32_t known = FindTagId(tag);
  if (DestTagEntry* entry = FindTag(known)) {
    ++entry->useCount;
    return entry->id;
  }
  m_tags.push_back({m_nextTagId, 1, tag});
  return m_nextTagId++;
}

DestTagEntry* DestinationMgr::FindTag(int32_t id) {
  for (DestTagEntry& entry : m_tags) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

utWString_C DestinationMgr::GetTagName(int32_t id) const {
  for (const DestTagEntry& entry : m_tags) {
    if (entry.id == id) return entry.name;
  }
  return {};
}

void DestinationMgr::ReleaseTag(int32_t id) {
  // An entry that falls to zero stays in the dictionary, so a tag registered again later gets its
  // old id back. An unknown id is ignored.
  if (DestTagEntry* entry = FindTag(id)) --entry->useCount;
}

// Unpacks the archive into a temporary folder, opens it as a second project and copies its
// destinations into the active trip. The store's own items are not touched here.
bool DestinationMgr::ImportFile(const utWString_C& path) {
  vrkProject_C* active = TripMgr::Instance().GetActiveProject();
  if (!active) return false;
  // Declared first, so the file's project is closed before its folder goes.
  QTemporaryDir scratch(RunTempDirPattern());
  if (!scratch.isValid()) return false;
  const utWString_C root(reinterpret_cast<const char16_t*>(QDir::toNativeSeparators(scratch.path()).utf16()));
  int32_t error = kTripOk;
  const utWString_C name = ImportTripArchive(root, path, utWString_C(kImportFolder), TripImportHooks_S(), error);
  if (name.IsEmpty() || error != kTripOk) return false;
  vrkProjectFile_C file;
  vrkProject_C* source = file.Open(CombinePath(root, name, true).GetStr());
  if (!source) return false;
  const std::vector<vrkType_C*> types = DestTypes(source);
  // A trip without a "Dest" type counts as a successful import with nothing to copy, and the
  // loaded items stay current.
  if (types.empty()) return true;
  for (vrkPOI_C* poi : ProjectPOIs(source)) {
    // If the file has several "Dest" types, only POIs of the last are copied.
    if (vrkPOI::GetType(poi) == types.back()) CopyDestination(poi, active);
  }
  // The copied POIs have no items yet; clearing the flag makes the next Reload create them and
  // register their tags.
  m_loaded = false;
  return true;
}

// Adds a new POI each time, even if the target already has one of that name. Values are copied as
// text, so a category stored as "2" takes the name that the target trip gives its category 2.
void CopyDestination(const vrkPOI_C* source, vrkProject_C* target) {
  if (!source || !target) return;
  std::vector<vrkType_C*> types = DestTypes(target);
  vrkType_C* type = types.empty() ? CreateTypeDef(target, DestKey::kTypeName, DestKey::kTypeName, nullptr, nullptr,
                                                  DestKey::kPOIKind, true)
                                  : types.front();
  if (!type) return;
  vrkPOI_C* poi = CreatePOI(target, vrkPOI::GetName(source) ? vrkPOI::GetName(source) : u"", type,
                            duPoint_C(-1, -1), vrkPOI::GetCoordinate(source), nullptr, 0);
  if (!poi) return;
  utList_C<vrkVal_C*> values;
  vrkPOI::GetValues(source, values, nullptr);
  for (utListNode_S* pos = values.GetHeadPosition(); pos;) {
    const vrkVal_C* value = utList_C<vrkVal_C*>::GetNext(pos);
    const vrkValD_C* def = value->GetValueDef();
    // Values are matched to the target's definitions by name and kind, so one without a named
    // definition cannot be carried over.
    if (!def || !def->GetName()) continue;
    vrkValD_C* own = FindOrCreateValueDef(target, type, def->GetName(), def->GetKind(), false);
    if (own) SetObjectValue(target, value->GetText() ? value->GetText() : u"", poi, own);
  }
  // The icon belongs to the POI's style, not to its values, so the loop above does not bring it
  // along.
  SetDestinationIcon(target, poi);
}
