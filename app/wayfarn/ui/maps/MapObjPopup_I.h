#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
struct vrkObj_C;

// The information balloon of a map object as the map window uses it.
class MapObjPopup_I {
 public:
  virtual ~MapObjPopup_I() = default;
  virtual bool IsShowing() const = 0;
  // The object the balloon is about, or null.
  virtual vrkObj_C* GetObject() const = 0;
  // Makes the object the balloon's (null: none) and takes its icon away.
  virtual void SetObject(vrkObj_C* object) = 0;
  // The information page of a placemark or a track.
  virtual QString InfoHtml(vrkObj_C* object) const = 0;
  // Shows the balloon's page for its object at once, beside the screen rectangle.
  virtual void Show(const QRect& screenRect, const QSize& content, QWidget* owner) = 0;
  virtual void Hide() = 0;
  // Reads the page of its object again; with navigate false the shown page is not reloaded.
  virtual void RefreshInfo(bool navigate) = 0;
};
