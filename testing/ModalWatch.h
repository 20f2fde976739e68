#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// Hands the next modal window that opens to a handler (which must close it).
class ModalWatch {
 public:
  ModalWatch() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !m_onModal) return;
      auto handle = std::move(m_onModal);
      m_onModal = nullptr;
      handle(modal);
    });
    m_timer.start(10);
  }

  void OnNextModal(std::function<void(QWidget*)> handle) { m_onModal = std::move(handle); }
  bool Handled() const { return !m_onModal; }

 private:
  QTimer m_timer;
  std::function<void(QWidget*)> m_onModal;
};

}  // namespace testsupport
