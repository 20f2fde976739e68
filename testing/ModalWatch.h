#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "ModalGuard.h"

namespace testsupport {

// Hands the next modal window that opens to a handler (which must close it). A ModalGuard leaves
// to the watch the window it waits for and the one it handed on.
class ModalWatch {
 public:
  ModalWatch() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !m_onModal) return;
      auto handle = std::move(m_onModal);
      m_onModal = nullptr;
      m_handed = modal;
      handle(modal);
    });
    m_timer.start(10);
  }

  void OnNextModal(std::function<void(QWidget*)> handle) { m_onModal = std::move(handle); }
  bool Handled() const { return !m_onModal; }

 private:
  QTimer m_timer;
  std::function<void(QWidget*)> m_onModal;
  QPointer<QWidget> m_handed;
  ModalGuard::Answerer m_answerer{[this](QWidget* modal) { return m_onModal || modal == m_handed; }};
};

}  // namespace testsupport
