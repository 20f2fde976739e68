/*
 * Checks the text of a delete question and which answers to its box count as a yes. The fixture
 * installs a one-row string table for the length of each test, so the question number resolves to
 * a known text. AskToDelete does not return until its modal box is closed, so Ask starts a timer
 * first; the timer answers from inside the box's event loop and leaves the default button and
 * label texts in the fixture for the test to read.
 */
#include "DeleteQuestion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "CXDialogTemplate.h"
#include "QtAppTest.h"
#include "XMessageBox.h"
#include "utLangString.h"

namespace {

constexpr uint32_t kQuestion = 7001;
constexpr utLangStringRow_S kRows[] = {{kQuestion, u"Delete these?", nullptr}};
constexpr utLangStringTable_C kTable(kRows);

class DeleteQuestionTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    SetProgramStringTable(&kTable);
  }
  void TearDown() override {
    SetProgramStringTable(nullptr);
    QtAppTest::TearDown();
  }

  // Asks, answering through the box with `answer` once it is up.
  bool Ask(const std::vector<utWString_C>& names, const std::function<void(CXDialogTemplate&)>& answer) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      // The timer can fire before the box is up; the next tick, 20 ms later, looks again.
      if (!box) return;
      // Stopped before the answer runs, so that no further tick appends the labels to shown a
      // second time.
      timer.stop();
      defaultId = box->DefaultId();
      for (const QLabel* label : box->findChildren<QLabel*>()) shown += label->text();
      answer(*box);
    });
    timer.start(20);
    return AskToDelete(nullptr, u"Caption", kQuestion, names);
  }

  int defaultId = 0;
  QString shown;
};

TEST_F(DeleteQuestionTest, TheQuestionNamesWhatGoesOneToALine) {
  struct Case {
    const char* name;
    std::vector<utWString_C> names;
    const char16_t* text;
  };
  const Case cases[] = {
      {"none", {}, u"Delete these?"},
      {"one", {utWString_C(u"Ride")}, u"Delete these?\n\n\"Ride\""},
      {"two", {utWString_C(u"Ride"), utWString_C(u"Walk")}, u"Delete these?\n\n\"Ride\"\n\"Walk\""},
  };
  for (const Case& c : cases) {
    const utWString_C text = DeleteQuestionText(kQuestion, c.names);
    EXPECT_EQ(std::u16string(text.GetStr()), std::u16string(c.text)) << c.name;
  }
}

// No is the default; Enter, Escape and No keep what was to go, only Yes deletes.
TEST_F(DeleteQuestionTest, NoIsTheDefaultAndOnlyYesDeletes) {
  struct Case {
    const char* name;
    std::function<void(CXDialogTemplate&)> answer;
    bool deletes;
  };
  const auto key = [](int code) {
    return [code](CXDialogTemplate& box) {
      // A key goes to the widget with the focus, as it would from the keyboard; the box itself
      // takes it when nothing has the focus.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
      QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
    };
  };
  const Case cases[] = {
      {"Enter", key(Qt::Key_Return), false},
      {"Escape", key(Qt::Key_Escape), false},
      {"Yes", [](CXDialogTemplate& box) { box.Button(XMB::kIdYes)->click(); }, true},
  };
  for (const Case& c : cases) {
    // Ask only appends to shown, so text left from the previous case would satisfy the check on
    // the quoted name below.
    shown.clear();
    EXPECT_EQ(Ask({utWString_C(u"Ride")}, c.answer), c.deletes) << c.name;
    EXPECT_EQ(defaultId, XMB::kIdNo) << c.name;
    EXPECT_TRUE(shown.contains(QStringLiteral("\"Ride\""))) << c.name << ": " << shown.toStdString();
  }
}

}  // namespace
