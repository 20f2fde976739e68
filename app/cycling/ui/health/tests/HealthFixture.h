#pragma once

#include <QString>
#include <QTimer>
#include <QWebEnginePage>

#include "CHtmlInfoPane.h"
#include "ProfileFixture.h"

// The profile tests' fixture (sport database with its active user Ann, the Velorit texts, the hub
// recorder, the modal handler) with the waits of the information panes.
class HealthFixture : public ProfileFixture {
 protected:
  // Lets the event loop run for a while.
  static void settle(int ms) {
    bool done = false;
    QTimer::singleShot(ms, [&] { done = true; });
    waitFor([&] { return done; });
  }
  // True once the pane shows the page file it was sent to last.
  static bool ShowsPage(const CHtmlInfoPane& pane) {
    return !pane.IsLoading() && !pane.GetPageUrl().isEmpty() && pane.page()->url() == pane.GetPageUrl();
  }
  static QString PlainText(CHtmlInfoPane& pane) {
    QString text;
    bool done = false;
    pane.page()->toPlainText([&](const QString& t) {
      text = t;
      done = true;
    });
    waitFor([&] { return done; });
    return text;
  }
};
