#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <vector>

#include "velorit/ui/dialogs/ActiveUserCheck.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "ModalWatch.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"

// QtAppTest's application and waiting, for fixtures of another base.
struct ProfileQtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// The sport database with its user Ann, the Velorit texts, a recorded active-user check, and a
// handler for the next modal window that opens.
class ProfileFixture : public SportUserFixture {
 protected:
  ProfileFixture() {
    ProfileQtApp::app();
    InstallVeloritStrings();
    SetActiveUserCheck([this] { ++activeUserChecks; });
  }
  ~ProfileFixture() override { SetActiveUserCheck(nullptr); }

  // Runs handle on the next modal window (it must close it).
  void OnNextModal(std::function<void(QWidget*)> handle) { m_modalWatch.OnNextModal(std::move(handle)); }
  bool ModalHandled() const { return m_modalWatch.Handled(); }

  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 10000) {
    return ProfileQtApp::waitFor(pred, timeoutMs);
  }

  HubRecorder hub;
  int activeUserChecks = 0;

 private:
  testsupport::ModalWatch m_modalWatch;
};
