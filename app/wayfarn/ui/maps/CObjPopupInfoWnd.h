#pragma once

#include "wayfarn/ui/maps/CMyPopupMenuTipWnd.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"

class CObjInfoForm;

// The information balloon of a map object: the balloon with the object's information pane over
// its body, 10 pixels inside its edges.
class CObjPopupInfoWnd : public CMyPopupMenuTipWnd, public MapObjPopup_I {
  Q_OBJECT

 public:
  explicit CObjPopupInfoWnd(QWidget* owner = nullptr);

  bool IsShowing() const override { return m_bShowing; }
  vrkObj_C* GetObject() const override { return m_pObj; }
  void SetObject(vrkObj_C* object) override;
  QString InfoHtml(vrkObj_C* object) const override;
  void Show(const QRect& screenRect, const QSize& content, QWidget* owner) override;
  void Hide() override;
  void RefreshInfo(bool navigate) override;

  CObjInfoForm* InfoForm() const { return m_wndInfoForm; }

 private:
  CObjInfoForm* m_wndInfoForm;
  vrkObj_C* m_pObj = nullptr;
  bool m_bShowing = false;
};
