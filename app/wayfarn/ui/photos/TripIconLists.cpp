/*
 * Each list is a function-local static, built around its own icon manager on the first call.
 */
#include "wayfarn/ui/photos/TripIconLists.h"

#include "IconMgr.h"
#include "NamedIconList.h"

NamedIconList& SystemIconList() {
  static NamedIconList list(SystemPoolIconMgr::Instance(), 16, 16);
  return list;
}

NamedIconList& TripIconList() {
  static NamedIconList list(ProjectIconMgr::Instance(), 16, 16);
  return list;
}
