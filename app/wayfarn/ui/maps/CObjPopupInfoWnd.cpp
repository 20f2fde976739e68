/*
 * Joins the balloon window to the form that writes and displays an object's page. Show lays out
 * the balloon first, then fits the form into its pane and loads the page of the object given to
 * SetObject. InfoHtml builds the HTML as a string without using the form or the stored object.
 */
#include "wayfarn/ui/maps/CObjPopupInfoWnd.h"

#include "wayfarn/ui/maps/CObjInfoForm.h"
#include "wayfarn/CObjInfoStylize.h"
#include "wayfarn/CRegistrySetting.h"
#include "vrkObj.h"

namespace {
constexpr uint8_t kPoiCode = 9;
constexpr uint8_t kLineCode = 11;
}  // namespace

CObjPopupInfoWnd::CObjPopupInfoWnd(QWidget* owner) : CMyPopupMenuTipWnd(owner), m_wndInfoForm(new CObjInfoForm(this)) {
  m_wndInfoForm->hide();
}

void CObjPopupInfoWnd::SetObject(vrkObj_C* object) {
  m_pObj = object;
  // An icon left in place would widen the balloon and be painted in the pane.
  SetIcon(QPixmap());
}

QString CObjPopupInfoWnd::InfoHtml(vrkObj_C* object) const {
  QString html;
  if (object && object->GetTypeCode() == kPoiCode) {
    CPoiInfoStylize page(static_cast<vrkPOI_C*>(object));
    page.m_nUnitSetting = CRegistrySetting::g_GetLatLongUnit();
    page.Stylize(html);
  } else if (object && object->GetTypeCode() == kLineCode) {
    CRouteInfoStylize page(static_cast<vrkLine_C*>(object));
    page.m_nUnitSetting = CRegistrySetting::g_GetDistanceUnit();
    page.Stylize(html);
  }
  return html;
}

void CObjPopupInfoWnd::Show(const QRect& screenRect, const QSize& content, QWidget* owner) {
  m_bShowing = true;
  SetContentSize(content);
  CMyPopupMenuTipWnd::Show(owner, screenRect);
  // PaneRect holds the new pane only after the base class has laid out the balloon.
  m_wndInfoForm->setGeometry(PaneRect());
  m_wndInfoForm->show();
  m_wndInfoForm->SetObject(m_pObj);
  m_wndInfoForm->ShowObjectInfo(true);
}

// The base class calls this override when the application turns inactive, so the showing flag and
// the form follow that case too.
void CObjPopupInfoWnd::Hide() {
  m_bShowing = false;
  m_wndInfoForm->hide();
  CMyPopupMenuTipWnd::Hide();
}

void CObjPopupInfoWnd::RefreshInfo(bool navigate) {
  // SetObject leaves the form alone, so the object is handed over here before its page is written.
  m_wndInfoForm->SetObject(m_pObj);
  m_wndInfoForm->ShowObjectInfo(navigate);
}
