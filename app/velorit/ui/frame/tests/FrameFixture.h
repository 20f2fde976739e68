#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "utProgramHubs.h"

// The one QApplication of the tests, for fixtures that are not QtAppTest.
struct FrameQtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// An open sport database with the active user "Ann", the program's string table and a
// QApplication.
class FrameFixture : public SportUserFixture {
 protected:
  FrameFixture() {
    FrameQtApp::app();
    InstallVeloritStrings();
  }
};

// Answers every modal window that comes up while it lives (a message box, a dialog) with the
// action, from the event loop.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> action) : m_action(std::move(action)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++answered;
        m_action(modal);
      }
    });
    m_timer.start(10);
  }
  int answered = 0;

 private:
  std::function<void(QWidget*)> m_action;
  QTimer m_timer;
};

// The application hub's broadcasts while it lives: code and sender.
class HubLog {
 public:
  HubLog() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~HubLog() { GetAppMsgHub().Unregister(m_id); }
  HubLog(const HubLog&) = delete;
  HubLog& operator=(const HubLog&) = delete;
  std::vector<int32_t> codes;

 private:
  static int32_t Record(int32_t, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubLog*>(user);
    self->codes.push_back(code);
    return 0;
  }
  int32_t m_id = 0;
};
