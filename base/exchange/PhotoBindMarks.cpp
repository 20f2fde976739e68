#include "PhotoBindMarks.h"

#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

namespace {

constexpr uint8_t kTextValueKind = 3;

bool SameText(const char16_t* a, const char16_t* b) { return a && b && std::u16string_view(a) == b; }

vrkValD_C* FindDef(const vrkType_C* type, const char16_t* name) {
  if (!type) return nullptr;
  for (vrkValD_C* def : ValueDefChain(type)) {
    if (SameText(def->GetName(), name)) return def;
  }
  return nullptr;
}

// The value of the POI under a definition of that name, searched through the POI's own values so
// that a POI of any type is read.
vrkVal_C* FindValue(const vrkPOI_C* poi, const char16_t* name) {
  if (!poi) return nullptr;
  utList_C<vrkVal_C*> values;
  vrkPOI::GetValues(poi, values, nullptr);
  for (utListNode_S* pos = values.GetHeadPosition(); pos;) {
    vrkVal_C* value = utList_C<vrkVal_C*>::GetNext(pos);
    vrkValD_C* def = value->GetValueDef();
    if (def && SameText(def->GetName(), name)) return value;
  }
  return nullptr;
}

bool IsMarked(const vrkPOI_C* poi, const char16_t* name) {
  vrkVal_C* value = FindValue(poi, name);
  return value && SameText(value->GetText(), u"1");
}

void SetText(vrkProject_C* project, vrkValD_C* def, const vrkPOI_C* poi, const char16_t* text) {
  if (!def || !poi) return;
  if (vrkVal_C* value = def->GetPOIValue(poi)) {
    value->SetText(text);
  } else {
    SetObjectValue(project, text, poi, def);
  }
}

// The marks are the program's own: their definitions are hidden, so that no page or balloon shows
// the "1" (a definition an older trip made visible is hidden when it is next used).
void Mark(vrkProject_C* project, vrkType_C* type, const vrkPOI_C* poi, const char16_t* name) {
  vrkValD_C* def = FindDef(type, name);
  if (!def && type) def = CreateValueDef(project, name, type, kTextValueKind, nullptr, true);
  if (def && !def->IsHidden()) def->SetUserFlag(128, true);
  SetText(project, def, poi, u"1");
}

}  // namespace

bool IsAutoBound(const vrkPOI_C* poi) { return IsMarked(poi, u"autobind"); }
bool IsManualBound(const vrkPOI_C* poi) { return IsMarked(poi, u"manualbind"); }

void SetAutoBind(vrkProject_C* project, vrkType_C* placeMarkType, const vrkPOI_C* poi) {
  Mark(project, placeMarkType, poi, u"autobind");
}

void MarkManualBind(vrkProject_C* project, vrkType_C* placeMarkType, const vrkPOI_C* poi) {
  Mark(project, placeMarkType, poi, u"manualbind");
}

std::u16string GetPOIDescription(const vrkPOI_C* poi, const vrkType_C* placeMarkType) {
  vrkValD_C* def = FindDef(placeMarkType, u"Description");
  vrkVal_C* value = def ? def->GetPOIValue(poi) : nullptr;
  return value && value->GetText() ? std::u16string(value->GetText()) : std::u16string();
}

void SetPOIDescription(vrkProject_C* project, const vrkType_C* placeMarkType, const vrkPOI_C* poi,
                       const std::u16string& text) {
  SetText(project, FindDef(placeMarkType, u"Description"), poi, text.c_str());
}
