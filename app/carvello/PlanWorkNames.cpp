/*
 * Fills the unsaved-work prompts with Carvello's title and nouns from the language strings.
 */
#include "carvello/PlanWorkNames.h"

#include "carvello/CarvelloStrings.h"
#include "FolderUtils.h"

void NamePlanWork(UnsavedWorkPrompts_S& prompts) {
  // Looked up whenever the title is asked for, while the nouns below are loaded once, here, and
  // keep their language until this runs again.
  prompts.title = [](const utWString_C&) { return LoadLangString(IDS_YOUR_ROUTE_PLANS); };
  const auto text = [](uint32_t id) { return ToText(LoadLangString(id)); };
  // The user types of CPlanProject, CPlanRoute and CPlaceMark.
  prompts.records = {
      {u"POI", u"PlanProjectType", -1, text(IDS_PLAN_NOUN), text(IDS_PLANS_NOUN), {}, {}, {}},
      {u"Line", u"PlanRouteType", -1, text(IDS_ROUTE_NOUN), text(IDS_ROUTES_NOUN), {}, {}, {}},
      {u"POI", u"PlaceMarkType", -1, text(IDS_PLACEMARK_NOUN), text(IDS_PLACEMARKS_NOUN), {}, {}, {}},
  };
}
