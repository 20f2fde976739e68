#pragma once

#include <QImage>
#include <QWidget>
#include <string>
#include <unordered_map>

class CPhoto;

// The thumbnail strip of the photo view: the current photo's thumbnail framed in the centre cell
// and its neighbours in time order to the left and right, as many as fit. Thumbnails are made once
// per photo file (keyed by its source path, which a rotation keeps) and kept until dropped; a
// file that cannot be read gives an empty thumbnail and a black cell. A click tells how many
// cells it lies from the centre; the wheel does nothing.
class CPhotoListWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CPhotoListWnd(QWidget* parent = nullptr);

  // The cached thumbnail of the photo, made on first use (null for an unreadable file).
  QImage FindOrMakeThumbnail(const CPhoto& photo);
  void DropThumbnail(const CPhoto& photo);
  void ClearThumbnails();
  bool HasThumbnail(const CPhoto& photo) const;
  void Redraw() { update(); }

 signals:
  // A click with a current photo, step cells from the centre one (negative: to the left).
  void clicked(int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  std::unordered_map<std::u16string, QImage> m_thumbnails;
};
