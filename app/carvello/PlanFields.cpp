/*
 * Keeps texts and integers as values attached to placemark and line objects. The overloads that
 * take a name first resolve it to a definition, then pass on to the overload that takes one, and
 * integers travel as decimal text. Reads only search, while writes fall back to creating what they
 * did not find.
 */
#include "carvello/PlanFields.h"

#include "WorkspaceMgr.h"
#include "utList.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

namespace PlanFields {

namespace {

// Null counts as empty text, so a null name matches u""; otherwise the match is exact, including
// case.
bool SameText(const char16_t* a, const char16_t* b) {
  return std::u16string_view(a ? a : u"") == std::u16string_view(b ? b : u"");
}

// The type code must be checked before the cast, as it alone tells which struct the object really
// is.
vrkVal_C* ValueOf(const vrkObj_C* object, const vrkValD_C* def) {
  if (!object || !def) return nullptr;
  if (object->GetTypeCode() == kVrkPOI) return def->GetPOIValue(static_cast<const vrkPOI_C*>(object));
  if (object->GetTypeCode() == kVrkLine) return def->GetLineValue(static_cast<const vrkLine_C*>(object));
  return nullptr;
}

}  // namespace

vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name) {
  return WorkspaceMgr::Instance().FindOrCreateType(kind, name);
}

vrkValD_C* FindValueDef(const vrkType_C* type, const char16_t* name) {
  if (!type) return nullptr;
  utList_C<vrkValD_C*> defs;
  type->GetValueDefs(defs, false);
  for (utListNode_S* pos = defs.GetHeadPosition(); pos;) {
    vrkValD_C* def = utList_C<vrkValD_C*>::GetNext(pos);
    // A definition of the same name but another kind is passed over and the search goes on.
    if (def->GetKind() == kTextKind && SameText(def->GetName(), name)) return def;
  }
  return nullptr;
}

utWString_C ReadText(const vrkObj_C* object, const vrkValD_C* def) {
  const vrkVal_C* value = ValueOf(object, def);
  return value && value->GetText() ? utWString_C(value->GetText()) : utWString_C();
}

utWString_C ReadText(const vrkObj_C* object, const vrkType_C* type, const char16_t* name) {
  return ReadText(object, FindValueDef(type, name));
}

int32_t ReadInt(const vrkObj_C* object, const vrkType_C* type, const char16_t* name) {
  // Callers cannot tell a missing value from a stored 0.
  return utWtoi(ReadText(object, type, name).GetStr());
}

void WriteText(const vrkObj_C* object, vrkValD_C* def, const utWString_C& text) {
  if (!object || !def) return;
  // An existing value is changed in place; only an object without one reaches SetObjectValue.
  if (vrkVal_C* value = ValueOf(object, def)) {
    value->SetText(text.GetStr());
    return;
  }
  SetObjectValue(WorkspaceMgr::Instance().GetActiveProject(), text.GetStr(), object, def);
}

void WriteText(const vrkObj_C* object, vrkType_C* type, const char16_t* name, const utWString_C& text) {
  if (!object || !type) return;
  WriteText(object, WorkspaceMgr::Instance().FindOrCreateValueDef(type, name, kTextKind, true), text);
}

void WriteInt(const vrkObj_C* object, vrkType_C* type, const char16_t* name, int32_t value) {
  WriteText(object, type, name, IntText(value));
}

// For example, u"Leg" and 3 give "Leg_3", without padding.
utWString_C NumberedName(const char16_t* base, int32_t number) {
  utWString_C name;
  Format(name, u"%s_%d", base, number);
  return name;
}

utWString_C IntText(int32_t value) {
  utWString_C text;
  Format(text, u"%d", value);
  return text;
}

}  // namespace PlanFields
