#pragma once

#include <QApplication>
#include <QRadioButton>
#include <QTimer>

#include <memory>

#include "dokka/tests/DokkaFixture.h"
#include "dokka/DokkaStrings.h"
#include "QtAppTest.h"

class DokkaUiFixture : public DokkaFixtureOn<testsupport::QtAppTest> {
 protected:
  DokkaUiFixture() {
    InstallDokkaStrings();
    SetLangStringLanguage(kLangEnglishUs);
  }
  ~DokkaUiFixture() override { SetLangStringLanguage(kLangEnglishUs); }

  // Runs action on the modal dialog that the next call opens, once it is open (also when it opens
  // later from the event loop, as after a pass of the port worker).
  template <typename Dialog, typename Action>
  static void whenModal(Action action) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, action] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr && (*waited += kPollMs) < kModalWaitMs) return;
      poll->stop();
      poll->deleteLater();
      ASSERT_NE(dialog, nullptr) << "no dialog open";
      action(*dialog);
    });
    poll->start(kPollMs);
  }

 private:
  static constexpr int kPollMs = 10;
  static constexpr int kModalWaitMs = 10000;
};
