#pragma once

#include <QTableWidget>
#include <cstdint>

struct vrkLine_C;

// The focused track's properties, read-only: name, start and end in the display time zone, the
// duration in whole seconds and the total distance in the distance unit of the settings.
class CTrackPropGridWnd : public QTableWidget {
  Q_OBJECT

 public:
  enum Row { kNameRow, kStartRow, kEndRow, kDurationRow, kDistanceRow, kRowCount };
  // The duration cell keeps its seconds under this role.
  static constexpr int SecondsRole = Qt::UserRole + 1;

  explicit CTrackPropGridWnd(QWidget* parent = nullptr);

  void InitRows();
  void RetitleRows();
  // Null shows the captions only.
  void ShowTrack(vrkLine_C* line);
  // "%s %s" of the system's short date and time of a stored time less the display time-zone bias
  // (minutes); empty for a time the calendar cannot show.
  static QString LocalDateTime(int64_t fileTime, int32_t biasMinutes);

 private:
  void SetValue(int row, const QString& text);
};
