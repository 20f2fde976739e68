#pragma once

#include <QListWidget>
#include <vector>

class CPhoto;
class QImage;

// An icon view of 120 x 90 photo tiles with check boxes, several rows selectable; a selected row
// is always ticked.
class CPhotoTickList : public QListWidget {
  Q_OBJECT

 public:
  explicit CPhotoTickList(QWidget* parent = nullptr);

  // The icon view of photo tiles, also for lists without ticks.
  static void StyleTileList(QListWidget* list);
  // A row of the photo's name over its tile, the photo as its data.
  static QListWidgetItem* MakeRow(CPhoto& photo, const QImage& tile);
  static CPhoto* PhotoOf(const QListWidgetItem* row);

  // Rows of the photos over their tiles (one tile a photo), all ticked.
  void Fill(const std::vector<CPhoto*>& photos, const std::vector<QImage>& tiles);
  void SetAllTicked(bool ticked);
  // Clears the ticks and the selection.
  void ClearTicks();
  std::vector<CPhoto*> TickedPhotos() const;
  // "%d / %d selected" with the ticked rows and all rows.
  QString CounterText() const;

 signals:
  void ticksChanged();

 private:
  void OnItemsChanged();

  bool m_updating = false;
};
