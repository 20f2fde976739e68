/*
 * Merges a localized description definition into the one named "Description", type by type: find
 * the old definition, find or make the target, copy each text and delete its source, then drop the
 * old definition if nothing stayed behind.
 */
#include "wayfarn/DescriptionMove.h"

#include <string_view>

#include "FindOrCreateValueDef.h"
#include "utList.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

namespace {

constexpr uint8_t kTextKind = 12;
constexpr std::u16string_view kDescription = u"Description";

}  // namespace

int32_t MoveDescriptions(vrkProject_C* project, const utWString_C& localName) {
  const std::u16string_view local(localName.IsEmpty() ? u"" : localName.GetStr());
  // If local were "Description" itself, source and target could be one definition, and the deletes
  // below would destroy the texts.
  if (!project || local.empty() || local == kDescription) return 0;
  int32_t moved = 0;
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  for (utListNode_S* position = types.GetHeadPosition(); position;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(position);
    vrkValD_C* old = nullptr;
    for (vrkValD_C* def : ValueDefChain(type)) {
      if (def->GetName() && local == def->GetName()) {
        old = def;
        break;
      }
    }
    if (!old) continue;
    vrkValD_C* target = FindOrCreateValueDef(project, type, kDescription.data(), kTextKind, false);
    if (!target) continue;
    bool allMoved = true;
    utList_C<vrkPOI_C*> pois;
    type->GetPOIs(pois);
    for (utListNode_S* at = pois.GetHeadPosition(); at;) {
      vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(at);
      vrkVal_C* value = old->GetPOIValue(poi);
      if (!value) continue;
      // A value with null text is moved as an empty one.
      if (!SetObjectValue(project, value->GetText() ? value->GetText() : u"", poi, target)) {
        allMoved = false;
        continue;
      }
      // Deleted only after the copy succeeded, so a failure leaves the text where it was.
      value->Delete();
      ++moved;
    }
    // A text that could not move keeps its definition.
    if (allMoved) old->Delete();
  }
  return moved;
}
