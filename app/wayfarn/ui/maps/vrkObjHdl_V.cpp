/*
 * Picks the handle class that fits a map object's type and gives the handles a common way to open
 * the info balloon.
 */
#include "wayfarn/ui/maps/vrkObjHdl_V.h"

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "wayfarn/ui/maps/vrkLineHdl_C.h"
#include "wayfarn/ui/maps/vrkPOIHdl_C.h"
#include "vrkProject.h"
#include "wayfarn/ui/maps/vrkWayPointHdl_C.h"

std::unique_ptr<vrkObjHdl_V> vrkObjHdl_V::Create(vrkObj_C* object) {
  if (vrkProject_C::IsOfType(object, kVrkPOI)) return std::make_unique<vrkPOIHdl_C>(static_cast<vrkPOI_C*>(object));
  if (vrkProject_C::IsOfType(object, kVrkWP))
    return std::make_unique<vrkWayPointHdl_C>(static_cast<vrkWayPoint_C*>(object));
  if (vrkProject_C::IsOfType(object, kVrkLine)) return std::make_unique<vrkLineHdl_C>(static_cast<vrkLine_C*>(object));
  // Other types have no handle, so callers must expect null.
  return nullptr;
}

void vrkObjHdl_V::ShowPopupAt(CMainAreaMapWnd& window, MapObjPopup_I& popup, const QRect& screenRect) const {
  popup.SetObject(m_object);
  const QString html = popup.InfoHtml(m_object);
  // The length of the HTML picks the size: 500 characters give 200 x 100, 501 give 400 x 300.
  popup.Show(screenRect, MapHandleGeometry::PopupContentSize(html.size()), &window);
}
