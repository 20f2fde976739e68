#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTimer>
#include <QWebEnginePage>

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "ModalWatch.h"
#include "PageTestSupport.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"

// The sport database with its active user Ann, the Velorit texts, the program's pictures in the
// install folder, the handler of the next modal window and the waits of the information panes.
class HealthFixture : public SportUserFixture {
 protected:
  HealthFixture() {
    CommandsQtApp::app();
    InstallVeloritStrings();
    std::filesystem::copy(std::filesystem::path(VELORIT_ART_DIR) / "bitmap", tempPath() / "bitmap",
                          std::filesystem::copy_options::recursive);
  }

  void OnNextModal(std::function<void(QWidget*)> handle) { m_modalWatch.OnNextModal(std::move(handle)); }
  bool ModalHandled() const { return m_modalWatch.Handled(); }

  // Runs the event loop itself between the rounds, so that timers and page loads go on meanwhile.
  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 10000,
                      std::source_location where = std::source_location::current()) {
    return testsupport::waitUntil(pred, timeoutMs, &settle, where);
  }
  // Lets the event loop run for a while.
  static void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // True once the pane shows the page file it was sent to last.
  static bool ShowsPage(const CHtmlInfoPane& pane) {
    return !pane.IsLoading() && !pane.GetPageUrl().isEmpty() &&
           DocumentLoaded(*pane.page(), pane.GetPageUrl());
  }
  static QString PlainText(CHtmlInfoPane& pane) { return PagePlainText(*pane.page()); }

 private:
  testsupport::ModalWatch m_modalWatch;
};
