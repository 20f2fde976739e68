/*
 * Chooses the handle class for a map object by its type and shows the object's popup. The caller
 * owns the handle it gets, or receives null for an object of another type and has to check for
 * that.
 */
#include "vrkObjHdl_V.h"

#include "CMainAreaMapWnd.h"
#include "MapHandleGeometry.h"
#include "MapObjPopup_I.h"
#include "vrkLineHdl_C.h"
#include "vrkPOIHdl_C.h"
#include "vrkProject.h"
#include "vrkWayPointHdl_C.h"

std::unique_ptr<vrkObjHdl_V> vrkObjHdl_V::Create(vrkObj_C* object) {
  if (vrkProject_C::IsOfType(object, kVrkPOI)) return std::make_unique<vrkPOIHdl_C>(static_cast<vrkPOI_C*>(object));
  if (vrkProject_C::IsOfType(object, kVrkWP))
    return std::make_unique<vrkWayPointHdl_C>(static_cast<vrkWayPoint_C*>(object));
  if (vrkProject_C::IsOfType(object, kVrkLine)) return std::make_unique<vrkLineHdl_C>(static_cast<vrkLine_C*>(object));
  return nullptr;
}

void vrkObjHdl_V::ShowPopupAt(CMainAreaMapWnd& window, MapObjPopup_I& popup, const QRect& screenRect) const {
  popup.SetObject(m_object);
  // The HTML is fetched before Show because its length determines the popup's size.
  const QString html = popup.InfoHtml(m_object);
  popup.Show(screenRect, MapHandleGeometry::PopupContentSize(html.size()), &window);
}
