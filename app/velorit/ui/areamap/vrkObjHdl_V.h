#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class AreaMapWnd_V;
class QPainter;
struct vrkMap_C;
struct vrkObj_C;

// The edit handle of one map object in an area map window: how it is drawn, labelled, hit and
// moved. Made for one operation through Create and dropped after it; it holds only the object,
// which it does not own. Points, offsets and boxes are client pixels of the view.
class vrkObjHdl_V {
 public:
  explicit vrkObjHdl_V(vrkObj_C* object) : m_object(object) {}
  virtual ~vrkObjHdl_V() = default;
  vrkObjHdl_V(const vrkObjHdl_V&) = delete;
  vrkObjHdl_V& operator=(const vrkObjHdl_V&) = delete;

  virtual QString GetName() const = 0;
  virtual vrkMap_C* GetMap() const = 0;
  virtual bool DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, const QFont& font,
                         int fontIndex, const QColor& color) const = 0;
  virtual bool Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
                    bool emphasised) const = 0;
  virtual bool MoveToPoint(const AreaMapWnd_V& view, const QPoint& point) = 0;
  // Pixels from the point to the object, or -1 when the object lies outside the box.
  virtual double HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const = 0;

  // The handle of a POI (9), waypoint (10) or line (11); none for any other object.
  static std::unique_ptr<vrkObjHdl_V> Create(vrkObj_C* object);

 protected:
  vrkObj_C* m_object;
};

// The box DrawOutlinedText draws the text into, halo included.
QRect OutlinedTextBox(const QFont& font, const QPoint& origin, const QString& text, int fontIndex);
// A label's text in the colour over a one-pixel halo; the font index shifts it 0 to 3 pixels right
// and down. box, when given, receives the text's box grown by one pixel.
void DrawOutlinedText(QPainter& painter, const QFont& font, const QPoint& origin, const QString& text, int fontIndex,
                      const QColor& color, const QColor& halo, QRect* box = nullptr);
