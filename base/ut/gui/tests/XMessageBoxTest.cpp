/*
 * Runs the message box for real and checks its buttons, countdown, captions, placement and
 * remembered answers. XMessageBox blocks until it is answered, so run starts a repeating timer
 * first and hands the open box to a step, which inspects it and presses a button from inside the
 * box's event loop. A step returns true once it has answered; until then it is called again on
 * later ticks, so a test can follow changes over time. Remembered answers live in a store under a
 * name made of a key text and a number, which the last tests check directly.
 */
#include "XMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "CXDialogTemplate.h"
#include "QtAppTest.h"
#include "RegistryStore.h"

namespace {

class XMessageBoxTest : public testsupport::QtAppTest {
 protected:
  // Runs the box; the step runs on the GUI thread, again every 20 ms while the box is up, until it
  // returns true.
  uint32_t run(uint32_t style, const XMessageBoxParams* params, std::function<bool(CXDialogTemplate&)> step,
               const char16_t* text = u"Message text") {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      // The first ticks can come before the box is up; they are not counted and do not reach the
      // step.
      if (!box) return;
      // Counts ticks that found a box, not boxes, so one box usually adds several.
      ++shows;
      if (step(*box)) timer.stop();
    });
    // Started before the call below, which returns only when the box has closed.
    timer.start(20);
    return XMessageBox(nullptr, text, u"Caption", style, params);
  }

  // Presses a button as a click would. It gives false when the button is missing or still
  // disabled, so a step that returns this result is simply tried again on the next tick.
  static bool press(CXDialogTemplate& box, int id) {
    QPushButton* button = box.Button(id);
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
  }

  int shows = 0;
};

TEST_F(XMessageBoxTest, CountdownPressesTheDefaultAndTheCheckedAnswerIsRemembered) {
  XMessageBoxParams params;
  params.countdown = 2;
  params.keyText = u"WelcomePage";
  params.keyNumber = 7;
  const uint32_t style = XMB::kDontShow | XMB::kIconInformation;
  std::vector<QString> captions;
  // This step never answers, so only the countdown can end the box.
  const uint32_t result = run(style, &params, [&](CXDialogTemplate& box) {
    const QString text = box.Button(XMB::kIdOk)->text();
    // Many ticks see the same caption; only a change is noted, which leaves the sequence "OK", "OK
    // = 2", "OK = 1".
    if (captions.empty() || captions.back() != text) captions.push_back(text);
    // Ticking the check box does not stop the countdown, unlike the mouse press in the next test.
    if (!box.CheckBox()->isChecked()) box.CheckBox()->setChecked(true);
    if (text == QStringLiteral("OK = 2")) {
      EXPECT_TRUE(testsupport::saveScreenshot(box, tempPath() / "xmessagebox.png"));
    }
    return false;
  });
  // The result carries the button's id together with one flag for the time-out and one for the
  // checked box.
  EXPECT_EQ(result, XMB::kIdOk | XMB::kTimedOut | XMB::kDontShow);
  EXPECT_EQ(captions, (std::vector<QString>{"OK", "OK = 2", "OK = 1"}));

  // The same message again: answered at once without a box.
  const int before = shows;
  // The remembered answer comes back whole, with the time-out and check box flags it was first
  // given with.
  EXPECT_EQ(XMessageBox(nullptr, u"Message text", u"Caption", style, &params), result);
  EXPECT_EQ(shows, before);

  // The same key text with another number is another message.
  params.keyNumber = 8;
  // Here the check box is left alone, so the result is the bare id of OK with no flag.
  EXPECT_EQ(run(style, &params, [](CXDialogTemplate& box) { return press(box, XMB::kIdOk); }), 1u);
  EXPECT_GT(shows, before);
}

// A countdown far above ten shows at most ten in the caption at first, and a mouse press on the
// box ends it for good.
TEST_F(XMessageBoxTest, LongCountdownCountsFromTenAndAClickStopsIt) {
  XMessageBoxParams params;
  params.countdown = 1000;
  bool sawTen = false;
  bool clicked = false;
  const uint32_t result = run(XMB::kOkCancel, &params, [&](CXDialogTemplate& box) {
    QPushButton* ok = box.Button(XMB::kIdOk);
    if (!clicked) {
      // Until the number appears the caption is still the plain one, so the step waits for it.
      if (ok->text() != QStringLiteral("OK = 10")) return false;
      sawTen = true;
      QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      // Sent to the box itself and not to a button, so it stops the countdown without answering.
      // sendEvent returns after the event is handled, so the caption can be checked at once.
      QApplication::sendEvent(&box, &click);
      clicked = true;
      EXPECT_EQ(ok->text(), QStringLiteral("OK"));
      EXPECT_EQ(box.RemainingSeconds(), 0);
      return false;
    }
    // The caption stays restored; then the user answers.
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Reached on a later tick than the mouse press, which shows that the countdown did not start
    // again in between.
    return press(box, XMB::kIdCancel);
  });
  EXPECT_TRUE(sawTen);
  EXPECT_EQ(result, static_cast<uint32_t>(XMB::kIdCancel));
}

TEST_F(XMessageBoxTest, ButtonsStayDisabledForTheDisabledTime) {
  XMessageBoxParams params;
  params.disabledTime = 1;
  bool sawDisabled = false;
  const uint32_t result = run(XMB::kOkCancel | XMB::kHelp, &params, [&](CXDialogTemplate& box) {
    if (!box.Button(XMB::kIdOk)->isEnabled()) {
      sawDisabled = true;
      EXPECT_FALSE(box.Button(XMB::kIdCancel)->isEnabled());
      EXPECT_TRUE(box.Button(XMB::kIdHelp)->isEnabled());
      // Escape does nothing meanwhile.
      box.reject();
      // Help stays usable during the disabled time, but the box can be neither answered nor
      // dismissed.
      EXPECT_TRUE(box.isVisible());
      return false;
    }
    return press(box, XMB::kIdOk);
  });
  // Without this the test would also pass if the buttons had been enabled from the start.
  EXPECT_TRUE(sawDisabled);
  EXPECT_EQ(result, static_cast<uint32_t>(XMB::kIdOk));
}

TEST_F(XMessageBoxTest, ButtonSetsAndWhatEscapeDoes) {
  struct Case {
    const char* name;
    uint32_t style;
    std::vector<int> ids;
    int escape;  // 0: Escape does nothing
    uint32_t options = 0;
  };
  // Escape gives Cancel where the row has one, and OK in a plain OK box; otherwise it does
  // nothing. Set 12 also shows a lone OK, yet Escape is ignored there. kEscapeMeansNo changes only
  // the yes/no row, from 0 to 7: with a Cancel button the answer stays 2, and with OK alone it
  // stays 1.
  const Case cases[] = {
      {"ok", XMB::kOk, {1}, 1},
      {"ok cancel", XMB::kOkCancel, {1, 2}, 2},
      {"abort retry ignore", XMB::kAbortRetryIgnore, {3, 4, 5}, 0},
      {"yes no cancel, to all", XMB::kYesNoCancel | XMB::kYesToAll | XMB::kNoToAll, {6, 19, 7, 20, 2}, 2},
      {"yes no", XMB::kYesNo, {6, 7}, 0},
      {"yes no, no to all", XMB::kYesNo | XMB::kNoToAll, {6, 7, 20}, 0},
      {"retry cancel", XMB::kRetryCancel, {4, 2}, 2},
      {"cancel try continue", XMB::kCancelTryContinue, {2, 10, 11}, 2},
      {"continue abort", XMB::kContinueAbort, {11, 3}, 0},
      {"skip", XMB::kSkipSkipAllCancel, {14, 15, 2}, 2},
      {"ignore all", XMB::kIgnoreIgnoreAllCancel, {5, 16, 2}, 2},
      {"set 12", 12, {1}, 0},
      {"help", XMB::kYesNo | XMB::kHelp, {6, 7, 300}, 0},
      {"yes no, Escape means No", XMB::kYesNo, {6, 7}, 7, XMB::kEscapeMeansNo},
      {"yes no cancel, Escape still cancels", XMB::kYesNoCancel, {6, 7, 2}, 2, XMB::kEscapeMeansNo},
      {"ok, Escape still OK", XMB::kOk, {1}, 1, XMB::kEscapeMeansNo},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    bool escapeIgnored = false;
    XMessageBoxParams params;
    params.options = c.options;
    const uint32_t result = run(c.style | XMB::kIconQuestion, &params, [&](CXDialogTemplate& box) {
      ids = box.ButtonIds();
      if (c.ids.size() == 5) {
        EXPECT_TRUE(testsupport::saveScreenshot(box, tempPath() / "xmessagebox_row.png"));
      }
      // QDialog turns the Escape key into reject(), so this call stands for the key.
      box.reject();
      // The box has been answered by Escape, so no button is left to press.
      if (c.escape != 0) return true;
      // Escape did nothing: the box is still up; answer with the first button.
      escapeIgnored = box.isVisible();
      return press(box, c.ids.front());
    });
    EXPECT_EQ(ids, c.ids) << c.name;
    // The expected result is the id that Escape stands for, or the first button's id where Escape
    // was ignored and that button was pressed instead.
    EXPECT_EQ(result, static_cast<uint32_t>(c.escape != 0 ? c.escape : c.ids.front())) << c.name;
    if (c.escape == 0) {
      EXPECT_TRUE(escapeIgnored) << c.name;
    }
  }
}

// Kept outside the test because record is a plain function that can capture nothing; the test
// empties it before use.
std::vector<std::pair<std::u16string, uint32_t>> g_reports;
void record(const char16_t* message, uint32_t value) { g_reports.emplace_back(message, value); }

TEST_F(XMessageBoxTest, CustomButtonsReplaceTheSetAndReportKeepsTheBoxOpen) {
  XMessageBoxParams params;
  params.customButtons = u"One\nTwo\nThree\nFour\nFive";
  params.reportFunction = record;
  params.reportValue = 99;
  g_reports.clear();
  std::vector<QString> captions;
  bool reported = false;
  const uint32_t result = run(XMB::kOk, &params, [&](CXDialogTemplate& box) {
    if (!reported) {
      for (int id : box.ButtonIds()) captions.push_back(box.Button(id)->text());
      // Five names are given but only the first four become buttons, numbered 23 to 26 in order.
      // The OK button of the style is gone, and 301 is the report button added at the end.
      EXPECT_EQ(box.ButtonIds(), (std::vector<int>{23, 24, 25, 26, 301}));
      // Calls record with the message text and reportValue, and does not close the box.
      press(box, XMB::kIdReport);
      reported = true;
      EXPECT_TRUE(box.isVisible());
      box.reject();  // disabled with custom buttons
      EXPECT_TRUE(box.isVisible());
      return false;
    }
    // The third custom button, "Three"; its id is the whole result.
    return press(box, 25);
  });
  EXPECT_EQ(captions, (std::vector<QString>{"One", "Two", "Three", "Four", "Re&port"}));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].first, u"Message text");
  EXPECT_EQ(g_reports[0].second, 99u);
  EXPECT_EQ(result, 25u);
}

// Stands in for the program's string table. An empty text and null both leave the caption to the
// built-in one, so the first case shows "&No" beside "&Ja".
const char16_t* tableString(uint32_t number) {
  if (number == 9007) return u"&Ja";
  if (number == 9008) return u"";
  return nullptr;
}

TEST_F(XMessageBoxTest, CaptionsFromTheStringTableTheCallerAndBuiltIn) {
  struct Case {
    const char* name;
    uint32_t style;
    bool ownCaptions;
    std::vector<QString> captions;
  };
  const Case cases[] = {
      {"string table first", XMB::kYesNo, false, {"&Ja", "&No"}},
      {"built-in only", XMB::kYesNo | XMB::kBuiltInCaptions, false, {"&Yes", "&No"}},
      {"caller's captions", XMB::kYesNo, true, {"&Ja", "Nein"}},
  };
  for (const Case& c : cases) {
    XMessageBoxParams params;
    params.loadString = tableString;
    params.ownCaptions = c.ownCaptions;
    // Set in every case but used only where ownCaptions is true. It then wins over the table for
    // No, while Yes, which has no entry here, keeps the table's "&Ja".
    params.captions[XMB::kNo] = u"Nein";
    std::vector<QString> captions;
    run(c.style, &params, [&](CXDialogTemplate& box) {
      for (int id : box.ButtonIds()) captions.push_back(box.Button(id)->text());
      return press(box, XMB::kIdNo);
    });
    EXPECT_EQ(captions, c.captions) << c.name;
  }
}

// A box whose owner is not shown yet (a dialog that reads its device before it opens) opens over
// the owner's shown window, not at the screen's corner.
TEST_F(XMessageBoxTest, AnOwnerNotShownHandsTheBoxToItsShownWindow) {
  QWidget window;
  window.setGeometry(300, 200, 400, 300);
  window.show();
  // Never shown itself; its parent is the visible window that the box should take as owner
  // instead.
  QDialog hidden(&window);
  QRect place;
  QWidget* parent = nullptr;
  QTimer timer;
  // A timer of its own, because run always passes a null owner.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
    if (!box) return;
    // Place and parent are taken while the box is up; after the press it is gone.
    place = box->frameGeometry();
    parent = box->parentWidget();
    timer.stop();
    press(*box, XMB::kIdOk);
  });
  timer.start(20);
  EXPECT_EQ(XMessageBox(&hidden, u"Failed to connect", u"Caption", XMB::kOk),
            static_cast<uint32_t>(XMB::kIdOk));
  EXPECT_EQ(parent, &window);
  // Only the centre has to lie over the window, as the box may be larger than its owner in one
  // direction.
  EXPECT_TRUE(window.frameGeometry().contains(place.center()))
      << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
}

// A message of many lines (an offer that names a record of 300 lines) is capped in height as it is
// in width, and scrolls; a short one does not.
TEST_F(XMessageBoxTest, ALongMessageScrollsWithinTheScreen) {
  QString lines;
  for (int i = 0; i < 300; ++i) lines += QStringLiteral("line %1 of the record name\n").arg(i);
  // Owns the characters that the first case points to, so it has to outlive the loop below.
  const std::u16string longText = lines.toStdU16String();
  struct Case {
    const char* name;
    const char16_t* text;
    bool scrolls;
  };
  const Case cases[] = {{"300 lines", longText.c_str(), true}, {"one line", u"Store the changes now?", false}};
  for (const Case& c : cases) {
    QRect box;
    QRect screen;
    bool scrolls = false;
    run(
        XMB::kYesNo | XMB::kIconQuestion, nullptr,
        [&](CXDialogTemplate& dialog) {
          box = dialog.frameGeometry();
          screen = dialog.screen()->availableGeometry();
          const auto* area = dialog.findChild<QScrollArea*>();
          // A scroll bar has a maximum above zero only when the text is taller than the area that
          // shows it.
          scrolls = area != nullptr && area->verticalScrollBar()->maximum() > 0;
          return press(dialog, XMB::kIdNo);
        },
        c.text);
    EXPECT_EQ(scrolls, c.scrolls) << c.name;
    EXPECT_LE(box.height(), screen.height()) << c.name;
    EXPECT_LE(box.width(), screen.width()) << c.name;
  }
}

TEST_F(XMessageBoxTest, DefaultButtonPositionBeyondTheRowIsTheFirst) {
  struct Case {
    const char* name;
    uint32_t style;
    int defaultId;
  };
  // The style carries the default button's position: 0x100 is the second, 0x200 the third, 0x300
  // the fourth. A row of two has no fourth button, so 0x300 falls back to the first, Yes.
  const Case cases[] = {
      {"second of two", XMB::kYesNo | 0x100, XMB::kIdNo},
      {"fourth of two", XMB::kYesNo | 0x300, XMB::kIdYes},
      {"third of three", XMB::kYesNoCancel | 0x200, XMB::kIdCancel},
  };
  for (const Case& c : cases) {
    int defaultId = 0;
    run(c.style, nullptr, [&](CXDialogTemplate& box) {
      defaultId = box.DefaultId();
      EXPECT_TRUE(box.Button(defaultId)->isDefault()) << c.name;
      return press(box, defaultId);
    });
    EXPECT_EQ(defaultId, c.defaultId) << c.name;
  }
}

TEST_F(XMessageBoxTest, CancelWithTheBoxCheckedIsNotRemembered) {
  XMessageBoxParams params;
  params.keyText = u"AskClear";
  const uint32_t style = XMB::kYesNoCancel | XMB::kDontAsk;
  const uint32_t result = run(style, &params, [](CXDialogTemplate& box) {
    box.CheckBox()->setChecked(true);
    return press(box, XMB::kIdCancel);
  });
  // Cancel also drops the check box flag from the result, although the box was checked.
  EXPECT_EQ(result, static_cast<uint32_t>(XMB::kIdCancel));
  // Zero means that nothing is remembered under this name. The number is 0 because params leaves
  // keyNumber at its default.
  EXPECT_EQ(XMessageBoxReadRemembered(nullptr, XMessageBoxValueName(u"AskClear", 0).GetStr()), 0u);
  // A checked answer is remembered under the company's key.
  params.company = u"Kestav Applications";
  EXPECT_EQ(run(style, &params,
                [](CXDialogTemplate& box) {
                  box.CheckBox()->setChecked(true);
                  return press(box, XMB::kIdNo);
                }),
            XMB::kIdNo | XMB::kDontAsk);
  EXPECT_EQ(XMessageBoxReadRemembered(u"Kestav Applications", XMessageBoxValueName(u"AskClear", 0).GetStr()),
            XMB::kIdNo | XMB::kDontAsk);
  // Each company has its own place in the store, so the answer remembered above does not show up
  // without one.
  EXPECT_EQ(XMessageBoxReadRemembered(nullptr, XMessageBoxValueName(u"AskClear", 0).GetStr()), 0u);
}

TEST(XMessageBoxValueNameTest, DistinctMessagesGetDistinctNames) {
  // Pairs that a length-keeping code mod 64 or a case-blind store would mix up.
  struct Case {
    const char16_t* a;
    uint32_t aNumber;
    const char16_t* b;
    uint32_t bNumber;
  };
  // A and U+0081 are 65 and 129, which both give 1 modulo 64. "key1" with 2 and "key" with 12
  // would both read "key12" if text and number were joined without a separator. "ab" and "AB"
  // differ only in case.
  const Case cases[] = {
      {u"A", 0, u"\u0081", 0}, {u"ab", 0, u"AB", 0}, {u"key1", 2, u"key", 12},
      {u"", 0, u"", 1},        {u"x", 0, u"xx", 0},
  };
  for (const Case& c : cases) {
    const utWString_C a = XMessageBoxValueName(c.a, c.aNumber);
    const utWString_C b = XMessageBoxValueName(c.b, c.bNumber);
    EXPECT_NE(std::u16string(a.GetStr()), std::u16string(b.GetStr()));
    // Names must also differ by the store's own comparison: two that differ only in case could
    // pass the check above and still share one value.
    EXPECT_FALSE(platform::regNamesEqual(a.GetStr(), b.GetStr()));
  }
  // Each character becomes four hexadecimal digits, A as 0041 and b as 0062; then come an
  // underscore and the number in decimal.
  EXPECT_EQ(std::u16string(XMessageBoxValueName(u"Ab", 42).GetStr()), u"00410062_42");
}

}  // namespace
