/*
 * Searches the type's value definitions for one whose kind and name both match, and creates one
 * only when the search ends without a match; a definition of the same name but another kind is
 * passed over.
 */
#include "FindOrCreateValueDef.h"

#include "FolderUtils.h"
#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

vrkValD_C* FindOrCreateValueDef(vrkProject_C* project, vrkType_C* type, const char16_t* name, uint8_t kind,
                                bool userFlag) {
  if (!project || !type || !name) return nullptr;
  utList_C<vrkValD_C*> defs;
  type->GetValueDefs(defs, false);
  for (utListNode_S* pos = defs.GetHeadPosition(); pos;) {
    vrkValD_C* def = utList_C<vrkValD_C*>::GetNext(pos);
    if (def->GetKind() == kind && ToText(utWString_C(def->GetName())) == name) return def;
  }
  return CreateValueDef(project, name, type, kind, nullptr, userFlag);
}

