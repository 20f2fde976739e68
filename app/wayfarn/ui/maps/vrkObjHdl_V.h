#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

class CMainAreaMapWnd;
class MapObjPopup_I;
class QPainter;
struct vrkMap_C;
struct vrkObj_C;

// A short-lived handle through which the map window draws and hit-tests one map object: how it
// looks, where its label goes, how far a pointer is from it and what its balloon shows. Screen
// positions come from the object's coordinate through the window; an offset displaces what is
// drawn (a drag). The object is not owned.
class vrkObjHdl_V {
 public:
  // The handle of the object's kind (placemark, track point, track); none for other kinds.
  static std::unique_ptr<vrkObjHdl_V> Create(vrkObj_C* object);

  explicit vrkObjHdl_V(vrkObj_C* object) : m_object(object) {}
  virtual ~vrkObjHdl_V() = default;
  vrkObjHdl_V(const vrkObjHdl_V&) = delete;
  vrkObjHdl_V& operator=(const vrkObjHdl_V&) = delete;

  virtual QString GetName() const = 0;
  virtual vrkMap_C* GetMap() const = 0;
  // The label in the window's label font of that size index and colour, with a white halo.
  virtual bool DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                         const QColor& color) = 0;
  virtual bool Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, bool selected,
                    bool emphasised) = 0;
  virtual void ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) = 0;
  virtual void SetPopupObject(MapObjPopup_I& popup) = 0;
  // Pixels from the point to the object; -1 for a miss.
  virtual double HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) = 0;

  vrkObj_C* GetObject() const { return m_object; }

 protected:
  // The balloon at the screen rectangle with the object's page, sized by the page's length.
  void ShowPopupAt(CMainAreaMapWnd& window, MapObjPopup_I& popup, const QRect& screenRect) const;

 private:
  vrkObj_C* m_object;
};
