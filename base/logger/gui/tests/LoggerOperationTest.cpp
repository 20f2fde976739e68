/*
 * Checks the message box that ShowDeviceError opens for a logger result: its text comes from the
 * result code, its caption and icon also from the program's text numbers when these are set.
 * ShowDeviceError blocks while the box is open, so a timer started in SetUp records the box and
 * closes it, and the test looks at the record afterwards. The text numbers are shared by the whole
 * program and are reset after each test.
 */
#include "LoggerOperation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <vector>

#include "CXDialogTemplate.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "ModalGuard.h"
#include "QtAppTest.h"

namespace {

// What one message box showed.
struct Shown {
  QString caption;
  QString text;
  QImage icon;
};

class LoggerOperationTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    QObject::connect(&answerer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      Shown shown{box->windowTitle(), {}, {}};
      // The icon and the text sit in separate labels, so each label is asked for both and empty
      // ones are passed over.
      for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) shown.icon = label->pixmap().toImage();
        if (!label->text().isEmpty()) shown.text = label->text();
      }
      // Stored before the click, since the click ends the box.
      shown_.push_back(shown);
      box->Button(box->ButtonIds().front())->click();
    });
    answerer_.start(20);
  }
  // The table a test sets is a local of that test, so it must not stay set once the test has
  // ended.
  void TearDown() override { SetLoggerTextNumbers(nullptr); }

  // Drawn at the style's message box icon size, so that it can be compared with the box's icon as
  // an image.
  static QImage StandardIcon(QStyle::StandardPixmap pixmap) {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return QApplication::style()->standardIcon(pixmap).pixmap(size, size).toImage();
  }

  QTimer answerer_;
  testsupport::ModalGuard::Answerer boxes_{[](QWidget* modal) { return qobject_cast<CXDialogTemplate*>(modal) != nullptr; }};
  std::vector<Shown> shown_;
};

TEST_F(LoggerOperationTest, DeviceErrorsTakeTheProgramsCaptionAndWarningIcons) {
  // Codes in this list get the warning icon; others, such as kNoValidAnswer below, keep the
  // critical one.
  constexpr int32_t kWarnings[] = {LoggerResult::kNoData};
  const LoggerTextNumbers_S program{{}, {}, {}, u"Trips V1", kWarnings};
  struct Case {
    const LoggerTextNumbers_S* numbers;
    int32_t code;
    const char* caption;
    const char* text;
    QStyle::StandardPixmap icon;
  };
  const Case cases[] = {
      {nullptr, LoggerResult::kNoData, "Error", "No data in device.", QStyle::SP_MessageBoxCritical},
      {nullptr, LoggerResult::kNoValidAnswer, "Error", "Failed to write data into GPS module!",
       QStyle::SP_MessageBoxCritical},
      {&program, LoggerResult::kNoData, "Trips V1", "No data in device.", QStyle::SP_MessageBoxWarning},
      {&program, LoggerResult::kNoValidAnswer, "Trips V1", "Failed to write data into GPS module!",
       QStyle::SP_MessageBoxCritical},
  };
  // If the style drew both icons alike, the icon checks below would prove nothing.
  ASSERT_NE(StandardIcon(QStyle::SP_MessageBoxWarning), StandardIcon(QStyle::SP_MessageBoxCritical));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetLoggerTextNumbers(c.numbers);
    shown_.clear();
    EXPECT_EQ(ShowDeviceError(nullptr, c.code), c.code);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(shown_[0].text, QString::fromLatin1(c.text));
    EXPECT_EQ(shown_[0].icon, StandardIcon(c.icon));
  }
  shown_.clear();
  SetLoggerTextNumbers(&program);
  // A cancelled operation opens no box, but its code is still returned to the caller.
  EXPECT_EQ(ShowDeviceError(nullptr, LoggerResult::kCancelled), LoggerResult::kCancelled);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
