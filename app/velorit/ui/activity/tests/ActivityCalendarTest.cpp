#include <QAbstractItemModel>
#include <QImage>
#include <QTableView>

#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/CActivityCalendar.h"

namespace {

class ActivityCalendarTest : public ActivityFixture {
 protected:
  ActivityCalendarTest() {
    QObject::connect(&calendar, &QCalendarWidget::selectionChanged, [this] { ++selections; });
  }
  // The centre of the day's cell in the calendar's coordinates; null when the month shown lacks it.
  QPoint CellCentre(const QDate& date) const {
    auto* view = calendar.findChild<QTableView*>();
    if (!view) return QPoint();
    QAbstractItemModel* model = view->model();
    const QDate first(calendar.yearShown(), calendar.monthShown(), 1);
    for (int row = 1; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        if (model->data(index).toInt() != date.day()) continue;
        // Days of the grid's first rows above 20 belong to the month before, of its last rows below 15 to the
        // next.
        const bool before = row <= 1 && date.day() > 20, after = row >= 5 && date.day() < 15;
        const bool wanted =
            date.month() == first.month() ? !before && !after : (date < first ? before : after);
        if (!wanted) continue;
        return view->viewport()->mapTo(&calendar, view->visualRect(index).center());
      }
    }
    return QPoint();
  }

  CActivityCalendar calendar;
  int selections = 0;
};

TEST_F(ActivityCalendarTest, AnActivityMarksItsLocalDay) {
  StoreTrack(u"Late", CSportDate(2008, 5, 3), 10);
  StoreTrack(u"Noon", CSportDate(2008, 5, 10), 10);
  Load();
  // Twelve and a half hours ahead, 12:00 UTC on 5/3 is 00:30 on 5/4.
  Track(u"Late")->SetTimeZone(-750, false, utWString_C(u"Far East"));
  calendar.RefreshMarks();
  EXPECT_FALSE(calendar.IsMarked(QDate(2008, 5, 3)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2008, 5, 4)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2008, 5, 10)));
  EXPECT_EQ(calendar.MarkCount(), 2);
}

TEST_F(ActivityCalendarTest, TheSelectedActivityMovesTheCalendarWithoutASelectionOfItsOwn) {
  StoreTrack(u"Ride", CSportDate(2008, 5, 3), 10);
  Load();
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, Track(u"Ride"));
  EXPECT_EQ(calendar.selectedDate(), QDate(2008, 5, 3));
  EXPECT_EQ(calendar.monthShown(), 5);
  EXPECT_EQ(calendar.yearShown(), 2008);
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, nullptr);
  EXPECT_EQ(calendar.selectedDate(), QDate::currentDate());
  EXPECT_EQ(calendar.monthShown(), QDate::currentDate().month());
  EXPECT_EQ(selections, 0);
}

TEST_F(ActivityCalendarTest, ImportsUserChangesAndRemovalsRefreshTheMarks) {
  StoreTrack(u"Only", CSportDate(2008, 5, 3), 10);
  StoreTrack(u"First", CSportDate(2008, 5, 9), 10);
  StoreTrack(u"Second", CSportDate(2008, 5, 9), 10, 0, 3600, kSportHour);
  Load();
  UsersChange_S users;
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, users);
  EXPECT_EQ(calendar.MarkCount(), 2);
  for (const char16_t* name : {u"Only", u"First"}) {
    CSportTrack* track = Track(name);
    track->MarkDeleted();
    SportDataChange_S change;
    change.kind = SportDataChange_S::kActivityRemoved;
    change.activity = track;
    GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  }
  // The day's last activity took its mark along; a day with one left keeps it.
  EXPECT_FALSE(calendar.IsMarked(QDate(2008, 5, 3)));
  EXPECT_TRUE(calendar.IsMarked(QDate(2008, 5, 9)));
  StoreTrack(u"New", CSportDate(2008, 5, 20), 10);
  Load();
  int32_t none = 0;
  GetAppMsgHub().Broadcast(-1, kAppHubImportSaved, none);
  EXPECT_TRUE(calendar.IsMarked(QDate(2008, 5, 20)));
}

TEST_F(ActivityCalendarTest, MarkedCellsAreLightGreenAlsoAtTheGridsEdges) {
  // 2008/6/1 is a Sunday: with May shown it is one of the next month's days in the last row.
  StoreTrack(u"May", CSportDate(2008, 5, 14), 10);
  StoreTrack(u"June", CSportDate(2008, 6, 1), 10);
  Load();
  calendar.RefreshMarks();
  calendar.resize(260, 210);
  calendar.ShowDate(QDate(2008, 5, 21));
  calendar.show();
  const QImage image = calendar.grab().toImage();
  for (const QDate& date : {QDate(2008, 5, 14), QDate(2008, 6, 1)}) {
    const QPoint centre = CellCentre(date);
    ASSERT_FALSE(centre.isNull()) << date.toString().toStdString();
    // Beside the digits, inside the cell.
    const QPoint probe = centre + QPoint(-12, -5);
    EXPECT_EQ(image.pixel(probe) & 0xFFFFFF, CActivityCalendar::kMarkColour) << date.toString().toStdString();
  }
  const QPoint plain = CellCentre(QDate(2008, 5, 15)) + QPoint(-12, -5);
  EXPECT_EQ(image.pixel(plain) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
