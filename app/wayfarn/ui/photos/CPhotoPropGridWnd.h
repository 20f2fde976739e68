#pragma once

#include <QTableWidget>

class CPhoto;

// The EXIF grid of the photo properties page: ten rows of one value each, the captions in the
// row header. It only displays.
class CPhotoPropGridWnd : public QTableWidget {
  Q_OBJECT

 public:
  explicit CPhotoPropGridWnd(QWidget* parent = nullptr);

  // Ten rows with their captions and empty values.
  void ResetRows();
  void UpdateRowCaptions();
  // The ten values of the photo; empty values without one.
  void ShowPhoto(const CPhoto* photo);
  QString Value(int row) const;
};
