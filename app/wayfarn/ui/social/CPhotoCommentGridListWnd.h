#pragma once

#include <QTableWidget>

#include <vector>

class CPhoto;

// The comment grid of the social upload: one 120-pixel row per chosen photo with its thumbnail tile
// and its comment, edited in place.
class CPhotoCommentGridListWnd : public QTableWidget {
 public:
  static constexpr int kRowHeight = 120;

  explicit CPhotoCommentGridListWnd(QWidget* parent = nullptr);

  void SetPhotos(const std::vector<CPhoto*>* photos) { m_photos = photos; }
  // Rebuilds the rows from the photo list; nothing without one.
  void FillComments();
  void ClearGrid();
  // Writes every comment that differs from its photo's (exactly, letter case included); the count
  // written.
  int WriteChangedComments();

 private:
  const std::vector<CPhoto*>* m_photos = nullptr;
};
