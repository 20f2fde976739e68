/*
 * Tests the raw data manager from reading a log to writing the CSV. Record builds session records
 * byte by byte, the tests write them to a temporary trip folder, and OpenPath loads them into the
 * grid. AnswerBoxes plays the user for the modal windows and keeps the message texts for later
 * checks. Because a closed window frees itself, tests that never show the dialog delete it, and
 * the others either close it or delete it at their end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <bit>
#include <QPointer>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CPDlg.h"
#include "wayfarn/ui/logger/CRawDataMgrDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/logger/CSelRawDataFiledDlg.h"
#include "wayfarn/ui/logger/CSimpleGridWnd.h"
#include "CXDialogTemplate.h"
#include "FileSizeLimit.h"
#include "LogRecord.h"
#include "QtAppTest.h"
#include "QuitDuringRun.h"
#include "wayfarn/V9kLogRecord.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// Writes the value with its lowest byte first: 7 in two bytes gives 07 00.
void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Builds one record of V9kLogRecord::kSize bytes, zero wherever nothing is put. Positions are
// degrees times 100 plus minutes, so -2530.5 means 25 degrees 30.5 minutes south, or 25.50833333.
// The 7 at offset 2 is the milliseconds, the number at 20 is the UTC time in seconds since 1970
// (2010/05/12 14:03:00), and the float at 24 is the speed.
std::string Record(char tag, double latDM, double lonDM) {
  std::string bytes(V9kLogRecord::kSize, '\0');
  bytes[1] = tag;
  Put(bytes, 2, 7, 2);
  Put(bytes, 4, std::bit_cast<uint64_t>(latDM), 8);
  Put(bytes, 12, std::bit_cast<uint64_t>(lonDM), 8);
  Put(bytes, 20, 1273672980u, 4);
  Put(bytes, 24, std::bit_cast<uint32_t>(36.5f), 4);
  return bytes;
}

class RawDataMgrTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override { InstallWayfarnStrings(); }
  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }
  // Presses the first button of each message box and keeps its texts; the field dialog is accepted.
  void AnswerBoxes() {
    // A modal box blocks the code that opened it, so a repeating timer answers it from within the
    // box's event loop. Call this before the step that may open one.
    QObject::connect(&answerer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<CXDialogTemplate*>(modal)) {
        for (QLabel* label : box->findChildren<QLabel*>())
          if (!label->text().isEmpty()) messages_.push_back(label->text().toStdString());
        box->Button(box->ButtonIds().front())->click();
      } else if (auto* fields = qobject_cast<CSelRawDataFiledDlg*>(modal)) {
        // The dialog is accepted with its ticks as loaded, so a save uses the stored field
        // selection.
        fields->grab().save(QString::fromStdString((tempPath() / "358.png").string()));
        fields->accept();
      }
    });
    answerer_.start(20);
  }

  QTimer answerer_;
  std::vector<std::string> messages_;
};

// Two records go in and one row comes out: it has the position of the 'T' record and the reason R.
// The hemisphere has its own column, so the latitude is shown without a sign.
TEST_F(RawDataMgrTest, TheGridShowsEachRecordsFields) {
  const auto path = temp().writeFile("trip/10051201.BIN", Record('R', 1, 1) + Record('T', -2530.5, 12130.0));
  auto* dialog = new CRawDataMgrDlg;
  ASSERT_TRUE(dialog->OpenPath(Wide(path)));
  const RawRecordModel* model = dialog->Grid()->Model();
  ASSERT_EQ(model->rowCount(), 1);
  ASSERT_EQ(model->columnCount(), 21);
  struct Case {
    int column;
    const char* text;
  };
  const Case cases[] = {{0, "1"},           {1, "R"},     {2, "2010/05/12 14:03:00"}, {4, "007"}, {5, ""},
                        {6, "25.50833333"}, {7, "S"},     {8, "121.50000000"},        {9, "E"},   {11, "36.500"},
                        {15, "0.00"},       {19, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(model->data(model->index(0, c.column), Qt::DisplayRole).toString().toStdString(), c.text) << c.column;
  EXPECT_EQ(model->headerData(19, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("SAT INFO"));
  dialog->show();
  dialog->grab().save(QString::fromStdString((tempPath() / "356.png").string()));
  dialog->close();
}

// Decodes the same bytes directly with LogRecordList and uses that as the reference for the grid's
// row count and for its first and last rows.
TEST_F(RawDataMgrTest, ALoggersFlashDumpShowsItsDecodedRecords) {
  const std::filesystem::path dump = std::filesystem::path(LOGGER_TEST_DATA) / "mtk_logger.bin";
  std::ifstream in(dump, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  LogRecordList decoded;
  const int expected = decoded.LoadFromMemory(bytes.data(), bytes.size());
  // Guards the test itself: with no decoded records the row comparisons below would mean nothing.
  ASSERT_GT(expected, 100);
  std::filesystem::create_directories(tempPath() / "trip");
  const auto path = tempPath() / "trip" / "mtk_logger.bin";
  // The copy keeps its file name, since the name takes part in telling a flash copy from session
  // records.
  std::filesystem::copy_file(dump, path);
  auto* dialog = new CRawDataMgrDlg;
  ASSERT_TRUE(dialog->OpenPath(Wide(path)));
  const RawRecordModel* model = dialog->Grid()->Model();
  ASSERT_EQ(model->rowCount(), expected);
  for (int row : {0, expected - 1}) {
    const QString date = model->data(model->index(row, 2), Qt::DisplayRole).toString();
    EXPECT_TRUE(date.startsWith(QStringLiteral("20"))) << row << " " << date.toStdString();
    const double latitude = model->data(model->index(row, 6), Qt::DisplayRole).toString().toDouble();
    // The grid shows the latitude unsigned, hence the absolute value; the tolerance allows for the
    // rounding of the text.
    EXPECT_NEAR(latitude, std::abs(decoded.GetAt(row).latitude), 1e-6) << row;
  }
  delete dialog;
}

// The path was never created, so the read fails and exactly one message is expected. OpenPath only
// hides the window, which is why it is still valid here and deleted by hand.
TEST_F(RawDataMgrTest, AFileThatCannotBeReadIsToldAndTheWindowStaysHidden) {
  AnswerBoxes();
  auto* dialog = new CRawDataMgrDlg;
  EXPECT_FALSE(dialog->OpenPath(Wide(tempPath() / "gone.BIN")));
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Failed to read the raw data file! Please do \"Read Log\" command first.");
  delete dialog;
}

// A quit of the program (Ctrl+C, SIGTERM) during a long read ends the read: the window stays
// hidden with no record, and no box waits for an answer.
TEST_F(RawDataMgrTest, AQuitDuringTheReadEndsItWithoutABox) {
  AnswerBoxes();
  std::string log;
  const std::string record = Record('T', 2503.5, 12130.0);
  // Half a million records make the read long enough for the quit to arrive while it is still
  // going on.
  for (int i = 0; i < 500000; ++i) log += record;
  const auto path = temp().writeFile("trip/10051201.BIN", log);
  auto* dialog = new CRawDataMgrDlg;
  // Starts as true, so the check below passes only if OpenPath really returned false.
  bool opened = true;
  // The read has begun once its progress has come past the start.
  const auto reading = [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<CPDlg*>(widget); progress && progress->position.load() > 0)
        return true;
    return false;
  };
  testsupport::QuitDuringRun([&] { opened = dialog->OpenPath(Wide(path)); }, reading);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->Records().Count(), 0);
  EXPECT_TRUE(messages_.empty());
  delete dialog;
}

// Saves twice with a replaced path chooser. The first save writes the file and leaves the window
// open; the second gets an empty path, which closes and frees it.
TEST_F(RawDataMgrTest, SaveWritesTheChosenFieldsAndACancelledChoiceClosesTheWindow) {
  AnswerBoxes();
  const auto path = temp().writeFile("trip/10051201.BIN", Record('T', 2503.5, 12130.0));
  auto* dialog = new CRawDataMgrDlg;
  ASSERT_TRUE(dialog->OpenPath(Wide(path)));
  dialog->show();
  const auto csv = tempPath() / "out.csv";
  dialog->SetSavePathChooser([&](QWidget*) { return Wide(csv); });
  dialog->OnSave();
  std::ifstream file(csv);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().rfind("INDEX", 0), 0u) << text.str();
  // 2503.5 is 25 degrees 3.5 minutes, and 3.5 / 60 = 0.05833.
  EXPECT_NE(text.str().find("25.05833"), std::string::npos) << text.str();
  EXPECT_TRUE(dialog->isVisible());
  QPointer<CRawDataMgrDlg> watched(dialog);
  dialog->SetSavePathChooser([](QWidget*) { return utWString_C(); });
  dialog->OnSave();
  // The deletion happens in the event loop, so the test waits for the QPointer to turn null.
  EXPECT_TRUE(waitFor([&] { return watched.isNull(); })) << "closed and freed";
}

// A write that fails part way must leave the old export intact, remove its .part file and name the
// system's error.
TEST_F(RawDataMgrTest, ASaveThatRunsOutOfSpaceKeepsTheFileThatWasThereAndSaysWhy) {
  AnswerBoxes();
  std::string log;
  // With 4000 records a row of 17 bytes is already enough to pass the limit of 65536 bytes.
  for (int i = 0; i < 4000; ++i) log += Record('T', 2503.5 + i * 0.001, 12130.0);
  const auto path = temp().writeFile("trip/10051201.BIN", log);
  auto* dialog = new CRawDataMgrDlg;
  ASSERT_TRUE(dialog->OpenPath(Wide(path)));
  dialog->show();
  const auto csv = temp().writeFile("out.csv", "the export of yesterday");
  dialog->SetSavePathChooser([&](QWidget*) { return Wide(csv); });
  {
    // The limit covers just the save; the log and the old export are written before it, and the
    // checks run after it has ended.
    testsupport::FileSizeLimit full(64 * 1024);
    dialog->OnSave();
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Failed to write the file " + csv.string() + ": " + std::strerror(EFBIG) + ".");
  EXPECT_EQ(testsupport::TempDir::readFile(csv), "the export of yesterday");
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "out.csv.part"));
  delete dialog;
}

// Calls accept directly, without exec, as the copying of the ticks needs no running dialog.
TEST_F(RawDataMgrTest, TheFieldDialogFollowsSid) {
  LogFieldSelection selection;
  selection.Reset(2);
  selection.flags[14] = 0;
  CSelRawDataFiledDlg dialog(selection);
  EXPECT_FALSE(dialog.Box(15)->isEnabled());
  // setChecked raises toggled just as a click does, so FollowSid runs and frees the detail boxes.
  dialog.Box(14)->setChecked(true);
  EXPECT_TRUE(dialog.Box(16)->isEnabled());
  dialog.Box(19)->setChecked(true);
  dialog.Box(3)->setChecked(false);
  EXPECT_EQ(dialog.Box(1), nullptr);
  dialog.accept();
  EXPECT_EQ(selection.flags[14], 1);
  EXPECT_EQ(selection.flags[19], 1);
  EXPECT_EQ(selection.flags[3], 0);
}

}  // namespace
