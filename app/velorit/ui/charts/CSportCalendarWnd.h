#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

#include "velorit/ui/charts/CCalendarCtrl.h"
#include "utMsgHub.h"

class CSportDateRecord;
class CSportUser;

// The calendar of the active user's workouts (mode 0) or fitness (mode 1): day cells show the
// day's mood, sport and bars, or its plan, weight, body fat, diet and diary; week cells the
// week's goals or totals, or its weights and trend. A selection change goes out as hub code 313,
// a double click as 314; user, sport data and unit changes (300, 302, 308) repaint it.
class CSportCalendarWnd : public CCalendarCtrl {
 public:
  enum Mode_E : int32_t { kWorkoutMode = 0, kFitnessMode = 1 };

  explicit CSportCalendarWnd(QWidget* parent = nullptr);
  ~CSportCalendarWnd() override;

  void SetMode(int32_t mode);
  int32_t GetMode() const { return m_mode; }
  int32_t GetHubId() const { return m_hubId; }

  // The pictures of the cells, loaded from the install folder's "bitmap" folder at the first
  // drawing of the process; a missing one is logged once and left out.
  struct Images_S {
    QImage sports[9];
    QImage moods[3][5];
    QImage trends[3];
  };
  static const Images_S& Images();

  // The text lines of a day cell in fitness mode, top to bottom.
  struct CellLine_S {
    QString text;
    QColor color;
    bool bold = false;
  };
  static std::vector<CellLine_S> HealthDayLines(CSportUser& user, const QDate& day);
  // A week cell in fitness mode: "Avg:..." and "Min:..." with the trend arrow's index; no lines
  // for a week without a recorded weight.
  struct HealthWeek_S {
    std::vector<QString> lines;
    int32_t trend = 2;
  };
  static HealthWeek_S HealthWeekCell(CSportUser& user, const QDate& day);

 protected:
  void OnSelectionChanged() override;
  void OnDateDblClk(const QDate& day) override;
  void DrawCell(QPainter& painter, const QRect& rect, int kind, const QDate& day) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void DrawWorkoutDay(QPainter& painter, const QRect& rect, CSportUser& user, const QDate& day);
  void DrawWorkoutWeek(QPainter& painter, const QRect& rect, CSportUser& user, const QDate& day);
  void DrawHealthDay(QPainter& painter, const QRect& rect, CSportUser& user, const QDate& day);
  void DrawHealthWeek(QPainter& painter, const QRect& rect, CSportUser& user, const QDate& day);

  int32_t m_hubId = 0;
  int32_t m_mode = kWorkoutMode;
  // The picture size of this paint's day cells, used by its week cells.
  int32_t m_sizeIndex = 0;
};
