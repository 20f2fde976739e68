#pragma once

#include <QColor>
#include <QWidget>

// Paints the photo manager's current photo, whatever it is at paint time: scaled to fit with its
// shape kept, centred on the background colour and framed by a white border. Without a current
// photo, or with one that cannot be decoded, only the background shows.
class CImgViewer : public QWidget {
  Q_OBJECT

 public:
  explicit CImgViewer(QWidget* parent = nullptr);

  void SetBackColor(const QColor& color) { m_clrBack = color; }
  // Repaints with the then current photo.
  void Redraw() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_clrBack;
};
