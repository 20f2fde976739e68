#pragma once

#include <QTableWidget>

class CMediaFile;

// The property grid of the media properties page: name, date/time, video size and duration, the
// captions in the row header. It only displays. It remembers, for the whole run, the path of the
// item it shows, so that showing that item again keeps the rows (and the reported size and
// duration) as they are.
class CMediaPropGridWnd : public QTableWidget {
  Q_OBJECT

 public:
  enum Row_E { kNameRow, kDateRow, kSizeRow, kDurationRow, kRowCount };

  explicit CMediaPropGridWnd(QWidget* parent = nullptr);

  // Four rows with their captions and empty values; the remembered path is forgotten, so the
  // next item shown fills the rows again.
  void ResetRows(bool repaint);
  void UpdateRowCaptions();
  void ShowMedia(const CMediaFile* media);
  void SetMediaInfo(const QString& size, const QString& duration);
  QString Value(int row) const;
};
