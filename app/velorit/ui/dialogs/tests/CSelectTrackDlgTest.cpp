/*
 * Tests the track selection dialog with tracks that went through the sport database: row texts,
 * column widths, ticked rows, the header's check-all box and the OK rule of the merge mode. The
 * fixture stores the tracks, saves and reopens the database and only then queries them, so the
 * dialogs work on tracks as they were read back. The dialogs take the address of the fixture's
 * track list. The distance unit is a program-wide setting and is set before the dialog that shows
 * it is built.
 */
#include "velorit/ui/dialogs/CSelectTrackDlg.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>

#include "velorit/CRegistrySetting.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"

namespace {

// The using declarations make the two helpers public, so that a fixture with SportUserFixture as
// its base can call them without deriving from QtAppTest too.
struct SelectQtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

class CSelectTrackDlgTest : public SportUserFixture {
 protected:
  // A widget can't be built without a QApplication, and the dialogs take their texts from the
  // string table, so both are set up before a test body starts.
  CSelectTrackDlgTest() {
    SelectQtApp::app();
    InstallVeloritStrings();
  }
  // The user's tracks, in start order.
  std::vector<CSportTrack*> Tracks() {
    utList_C<CSportTrack*> list;
    user->QueryTracks(CSportTrackFilter(), list, false);
    std::vector<CSportTrack*> tracks;
    // GetNext moves pos on to the following node, so the for statement has no step of its own; an
    // empty list ends the loop at once.
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) tracks.push_back(utList_C<CSportTrack*>::GetNext(pos));
    return tracks;
  }
  void StoreThree() {
    // 16.09344 km is 10 miles (10 times 1.609344), which the text test expects to read as "10.0
    // mi".
    StoreTrack(u"A", CSportDate(2024, 3, 1), 16.09344);
    StoreTrack(u"B", CSportDate(2024, 3, 2), 5.0);
    StoreTrack(u"C", CSportDate(2024, 3, 3), 7.0);
    ASSERT_EQ(SaveAndReopen(), 0);
    // Queried after the reopen, so that the tests see what was stored and not the objects that
    // existed before saving. The ASSERT lines need a void function, so the result goes into the
    // member.
    tracks = Tracks();
    ASSERT_EQ(tracks.size(), 3u);
  }
  static std::vector<bool> Checks(const CSelectTrackDlg& dialog) {
    std::vector<bool> checks;
    for (const CheckRow_S& row : dialog.GetRowChecks()) checks.push_back(row.checked);
    return checks;
  }
  // Clicks the middle of column 0's header section. The events go to the viewport, because a
  // header is a scroll area and takes its mouse input there. The release names the left button as
  // its cause but no button as still held, as Qt reports a real one.
  static void ClickHeaderBox(CSelectTrackDlg& dialog) {
    QHeaderView* header = dialog.grid()->horizontalHeader();
    const QPoint inBox(header->sectionPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(QPointF(inBox));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inBox), global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inBox), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
  }

  // Dialogs get this list by address; as a member of the fixture it outlasts the dialogs that the
  // tests build on it.
  std::vector<CSportTrack*> tracks;
};

TEST_F(CSelectTrackDlgTest, AnEmptyListGivesTheHeaderOnlyAndOkUnlessMergingWithoutAName) {
  const std::vector<CSportTrack*> none;
  struct Case {
    const char* name;
    bool merge;
    const char* typed;
    bool okEnabled;
  };
  // Without merging, OK is enabled even when there is no row. With merging and no row to tick, the
  // name alone decides.
  const Case cases[] = {{"plain", false, "", true}, {"merge without name", true, "", false}, {"merge named", true, "M", true}};
  for (const Case& c : cases) {
    CSelectTrackDlg dialog(&none, false);
    dialog.SetMergeMode(c.merge);
    // isVisible() is false for the children of a window that is not shown, so the check of the
    // name field below needs this.
    dialog.show();
    dialog.nameEdit()->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(dialog.grid()->model()->rowCount(), 0) << c.name;
    EXPECT_EQ(dialog.grid()->model()->columnCount(), 5) << c.name;
    EXPECT_EQ(dialog.okButton()->isEnabled(), c.okEnabled) << c.name;
    EXPECT_EQ(dialog.nameEdit()->isVisible(), c.merge) << c.name;
  }
}

TEST_F(CSelectTrackDlgTest, TextsWidthsAndTheDistanceInMiles) {
  StoreThree();
  // Unit 1 is miles here. It is set before the dialog is built, so that the distance text is made
  // with it.
  CRegistrySetting::g_SetDistanceUnit(1);
  CSelectTrackDlg dialog(&tracks, true);
  dialog.SetPromptId(627);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Track"));
  EXPECT_EQ(dialog.promptLabel()->text(), QStringLiteral("Please select track(s) to compare..."));
  const QAbstractItemModel* model = dialog.grid()->model();
  const QStringList headers = {QString(), QStringLiteral("Track Name"), QStringLiteral("Date"),
                               QStringLiteral("Start Time"), QStringLiteral("Total Distance")};
  const int widths[] = {22, 150, 140, 140, 100};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers[column]) << column;
    EXPECT_EQ(dialog.grid()->columnWidth(column), widths[column]) << column;
  }
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("A"));
  EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("2024/3/1"));
  EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("12:00"));
  EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("10.0 mi"));
  // The last row carries the pointer of the last track, so a row leads back to its track without a
  // search by name.
  EXPECT_EQ(dialog.GetRowChecks()[2].data, tracks[2]);
}

TEST_F(CSelectTrackDlgTest, AStartLateOnNewYearsEveInAZoneEastShowsTheNextYear) {
  vrkLine_C* line = CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"Late", GetTrackType(), nullptr, nullptr);
  ASSERT_NE(line, nullptr);
  // The record is filled field by field because the test needs a start late in the day. Times
  // count in steps of 100 ns, so 11.5 hours are 41,400 seconds times 10,000,000. The user's ID
  // ties the track to the user whose tracks are queried below.
  SportRecordAttrs_C attrs(GetTrackFieldDef, line);
  // 12:00 UTC on 31 December plus 11.5 hours: 23:30 UTC.
  const SportTime start = DateToFileTime(CSportDate(2023, 12, 31)) + (11 * 60 + 30) * 60 * 10000000LL;
  attrs.SetInt(u"FieldUserID", user->GetID());
  attrs.SetTime(u"FieldStartTime", start);
  attrs.SetTime(u"FieldEndTime", start + 3600 * 10000000LL);
  attrs.SetText(u"DBVersion", utWString_C(u"0.108"));
  ASSERT_EQ(SaveAndReopen(), 0);
  tracks = Tracks();
  ASSERT_EQ(tracks.size(), 1u);
  struct Case {
    const char* name;
    int32_t bias;
    const char* date;
    const char* time;
  };
  // The bias is in minutes and is negative to the east. With -60, 23:30 UTC becomes 00:30 of the
  // next day, so day, month and year all have to come from the local time and not from the stored
  // one.
  const Case cases[] = {{"UTC", 0, "2023/12/31", "23:30"}, {"one hour east", -60, "2024/1/1", "00:30"}};
  for (const Case& c : cases) {
    tracks[0]->SetTimeZone(c.bias, false, utWString_C(u"Zone"));
    // These texts have no entry for the check box column, so the date is at 1 here but in column 2
    // of the grid.
    const std::array<QString, 4> texts = SelTrackRowTexts(*tracks[0], duUnits_C());
    EXPECT_EQ(texts[1], QString::fromUtf8(c.date)) << c.name;
    EXPECT_EQ(texts[2], QString::fromUtf8(c.time)) << c.name;
  }
}

TEST_F(CSelectTrackDlgTest, CheckAllPreselectionAndTheHeaderBox) {
  StoreThree();
  const std::vector<CSportTrack*> preselected = {tracks[1]};
  struct Case {
    const char* name;
    bool checkAll;
    const std::vector<CSportTrack*>* preselection;
    std::vector<bool> checks;
  };
  const Case cases[] = {{"check-all", true, nullptr, {true, true, true}},
                        {"none", false, nullptr, {false, false, false}},
                        {"preselected", false, &preselected, {false, true, false}}};
  for (const Case& c : cases) {
    CSelectTrackDlg dialog(&tracks, c.checkAll);
    dialog.SetPreselection(c.preselection);
    dialog.show();
    EXPECT_EQ(Checks(dialog), c.checks) << c.name;
    EXPECT_EQ(dialog.grid()->model()->HeaderChecked(), c.checkAll) << c.name;
    // A click flips the header's own state and gives it to the rows, whatever they held. The
    // preselected case starts with an unticked header and one ticked row: the first click ticks
    // all three, the second clears all three.
    ClickHeaderBox(dialog);
    EXPECT_EQ(Checks(dialog), std::vector<bool>(3, !c.checkAll)) << c.name << ": the header gives its state";
    ClickHeaderBox(dialog);
    EXPECT_EQ(Checks(dialog), std::vector<bool>(3, c.checkAll)) << c.name;
  }
}

TEST_F(CSelectTrackDlgTest, MergeModeNameAndTickedRowsDecideOk) {
  StoreThree();
  CSelectTrackDlg dialog(&tracks, false);
  dialog.SetMergeMode(true);
  dialog.SetPromptId(319);
  dialog.show();
  // In merge mode OK needs a name or a ticked row; either is enough, and with neither it is
  // disabled. The steps below try each one alone.
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.nameEdit()->setText(QStringLiteral("Merged"));
  EXPECT_TRUE(dialog.okButton()->isEnabled()) << "a name without ticked rows";
  dialog.nameEdit()->clear();
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  CheckRowsModel* model = dialog.grid()->model();
  // The tick is made in the model, with no call to the dialog, so OK can follow only if the dialog
  // listens to the model's changes.
  model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(dialog.okButton()->isEnabled()) << "a ticked row without a name";
  model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  dialog.nameEdit()->setText(QStringLiteral("Both"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Str(dialog.GetMergedName()), u"Both");
  // Row 2 was ticked before row 0, yet the tracks come in row order and not in the order of
  // ticking.
  EXPECT_EQ(dialog.CheckedTracks(), (std::vector<CSportTrack*>{tracks[0], tracks[2]}));
}

TEST_F(CSelectTrackDlgTest, Screenshot) {
  StoreThree();
  QWidget screen;
  screen.resize(1280, 800);
  CSelectTrackDlg dialog(&tracks, false, &screen);
  // As a plain widget the dialog is drawn inside screen instead of in a window of its own, so the
  // picture of screen contains it. The move below then counts from screen's corner.
  dialog.setWindowFlags(Qt::Widget);
  dialog.SetMergeMode(true);
  dialog.SetPromptId(319);
  dialog.move(40, 40);
  screen.show();
  dialog.show();
  EXPECT_TRUE(SelectQtApp::waitFor([&] { return dialog.isVisible(); }));
  EXPECT_TRUE(testsupport::saveScreenshot(screen, tempPath() / "select-track.png"));
}

}  // namespace
