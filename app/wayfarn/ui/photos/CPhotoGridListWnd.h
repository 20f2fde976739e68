#pragma once

#include <QTableView>
#include <cstdint>
#include <vector>

#include "wayfarn/ui/photos/CPhotoGridModel.h"

class CPhoto;

// The report grid of the photo list: one row per photo of the photo manager in time order, any
// number of rows selected, the focused row the current index. After a mouse or key release it
// tells the program of the focused row's photo (hub code 5 under its own id); it never changes
// the current photo itself. Its rows are read back only for photos the manager still holds.
class CPhotoGridListWnd : public QTableView {
  Q_OBJECT

 public:
  explicit CPhotoGridListWnd(QWidget* parent = nullptr);
  ~CPhotoGridListWnd() override;

  // Rebuilds columns and rows from the photo manager.
  void FillPhotos();
  void ClearGrid(bool repaint);
  void UpdateColumnCaptions();
  // Selects the rows of the photo and focuses the first, unless one of them is selected already;
  // a null photo changes nothing.
  void SelectPhoto(const CPhoto* photo);
  // The photos of the selected rows in display order.
  std::vector<CPhoto*> GetSelectedPhotos() const;
  CPhoto* GetFocusedPhoto() const;
  int32_t HubId() const { return m_hubId; }
  CPhotoGridModel& Model() { return m_model; }
  const CPhotoGridModel& Model() const { return m_model; }

 protected:
  // The columns and rows of a fill.
  virtual void MakeRows(std::vector<CPhotoGridModel::Column_S>& columns, std::vector<CPhotoGridModel::Row_S>& rows);
  // Tells the program of the focused row after the user acted on the grid.
  virtual void TellFocusedRow();
  // Whether the manager still holds the row's record.
  static bool IsLive(const CPhotoGridModel::Row_S& row);
  const CPhotoGridModel::Row_S* FocusedRow() const;
  void SelectRows(bool isPhoto, const void* object);

  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // The cells are measured once they can be seen: a page filled while hidden fits its columns then.
  void showEvent(QShowEvent* event) override;

 private:
  // Widens the columns whose captions or cells need more than their widths.
  void FitColumns();

  CPhotoGridModel m_model;
  int32_t m_hubId = 0;
};
