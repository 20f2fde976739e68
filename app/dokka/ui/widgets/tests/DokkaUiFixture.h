#pragma once

#include <QApplication>
#include <QRadioButton>
#include <QTimer>

#include "DokkaFixture.h"
#include "DokkaStrings.h"
#include "QtAppTest.h"

class DokkaUiFixture : public DokkaFixtureOn<testsupport::QtAppTest> {
 protected:
  DokkaUiFixture() {
    InstallDokkaStrings();
    SetLangStringLanguage(kLangEnglishUs);
  }
  ~DokkaUiFixture() override { SetLangStringLanguage(kLangEnglishUs); }

  // Runs action on the modal dialog that the next call opens, once it is open.
  template <typename Dialog, typename Action>
  static void whenModal(Action action) {
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no dialog open";
      action(*dialog);
    });
  }
};
