/*
 * Each setter first has OpenTripPOI check the open trip and the object's kind, and gives up on
 * null. What the change needs and the POI lacks, a description definition or a style, is created
 * on the way, and the store's own answer becomes the result.
 */
#include "wayfarn/PlacemarkSetters.h"

#include <string_view>

#include "wayfarn/TripMgr.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

namespace {

// Value kind of the description definition.
constexpr uint8_t kDescriptionKind = 12;
constexpr char16_t kDescription[] = u"Description";

std::u16string_view View(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }
std::u16string_view View(const utWString_C& text) {
  return text.IsEmpty() ? std::u16string_view() : std::u16string_view(text.GetStr(), text.GetLength());
}

// The POI of the open trip, or null.
vrkPOI_C* OpenTripPOI(vrkObj_C* object) {
  if (TripMgr::Instance().GetActiveProject() == nullptr) return nullptr;
  // The static_cast below checks nothing itself, so the type code has to be tested first.
  if (vrkProject_C::GetTypeCode(object) != kVrkPOI) return nullptr;
  return static_cast<vrkPOI_C*>(object);
}

vrkValD_C* FindDescriptionDef(const vrkType_C* type) {
  for (vrkValD_C* def : ValueDefChain(type)) {
    if (View(def->GetName()) == kDescription) return def;
  }
  return nullptr;
}

}  // namespace

bool SetPlacemarkName(vrkObj_C* object, const utWString_C& name) {
  vrkPOI_C* poi = OpenTripPOI(object);
  if (poi == nullptr || name.IsEmpty() || View(name) == View(vrkPOI::GetName(poi))) return false;
  return vrkPOI::SetName(poi, name.GetStr());
}

bool SetPlacemarkDescription(vrkObj_C* object, const utWString_C& text) {
  vrkPOI_C* poi = OpenTripPOI(object);
  vrkType_C* type = poi != nullptr ? vrkPOI::GetType(poi) : nullptr;
  if (type == nullptr) return false;
  const char16_t* wanted = text.IsEmpty() ? u"" : text.GetStr();
  vrkValD_C* def = FindDescriptionDef(type);
  vrkVal_C* value = def != nullptr ? def->GetPOIValue(poi) : nullptr;
  // The value is null both without a definition and when the POI has none stored under it; only a
  // stored text can count as unchanged.
  if (value != nullptr && View(value->GetText()) == View(text)) return false;
  // Clearing a description that was never defined must not create the definition.
  if (def == nullptr && text.IsEmpty()) return false;
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  if (def == nullptr) def = CreateValueDef(project, kDescription, type, kDescriptionKind, nullptr, false);
  if (def == nullptr) return false;
  // A definition made just above also lands here, since the value was looked up before it existed.
  if (value == nullptr) return SetObjectValue(project, wanted, poi, def) != nullptr;
  return value->SetText(wanted);
}

bool SetPlacemarkIcon(vrkObj_C* object, const utWString_C& iconName) {
  vrkPOI_C* poi = OpenTripPOI(object);
  if (poi == nullptr) return false;
  // Leaves before the style lookup, so an empty name does not create a style either.
  if (iconName.IsEmpty()) return true;
  vrkVStyle_C* style = vrkPOI::GetStyle(poi);
  if (style == nullptr) style = CreateObjectStyle(TripMgr::Instance().GetActiveProject(), poi);
  return style != nullptr && vrkVStyle::SetIconName(style, iconName.GetStr());
}
