#pragma once

#include <QFrame>

#include "wayfarn/ui/maps/MapObjPopup_I.h"

class QTextBrowser;

// A plain balloon for the map window until the object information balloon takes its place: a
// tool-tip window with the object's page as rich text.
class CMapInfoTip : public QFrame, public MapObjPopup_I {
  Q_OBJECT

 public:
  explicit CMapInfoTip(QWidget* parent = nullptr);

  bool IsShowing() const override { return isVisible(); }
  vrkObj_C* GetObject() const override { return m_object; }
  void SetObject(vrkObj_C* object) override { m_object = object; }
  QString InfoHtml(vrkObj_C* object) const override;
  void Show(const QRect& screenRect, const QSize& content, QWidget* owner) override;
  void Hide() override { hide(); }
  void RefreshInfo(bool navigate) override;

 private:
  vrkObj_C* m_object = nullptr;
  QTextBrowser* m_page;
};
