#include "ModalGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <algorithm>

namespace testsupport {

ModalGuard::Answerer::Answerer(std::function<bool(QWidget*)> takes) : m_takes(std::move(takes)) {
  ModalGuard::Answerers().push_back(this);
}

ModalGuard::Answerer::~Answerer() { std::erase(ModalGuard::Answerers(), this); }

std::vector<ModalGuard::Answerer*>& ModalGuard::Answerers() {
  static std::vector<Answerer*> answerers;
  return answerers;
}

ModalGuard::ModalGuard(std::function<bool(QWidget*)> leftToRun)
    : m_leftToRun(leftToRun ? std::move(leftToRun) : [](QWidget*) { return false; }) {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
  m_timer.start(10);
}

QString ModalGuard::Describe(const QWidget& window) {
  QString text = QString::fromLatin1(window.metaObject()->className());
  if (!window.windowTitle().isEmpty()) text += QStringLiteral(" \"%1\"").arg(window.windowTitle());
  if (!window.objectName().isEmpty()) text += QStringLiteral(" (%1)").arg(window.objectName());
  return text;
}

void ModalGuard::Check() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  // A copy: an answerer may go while it is asked.
  const std::vector<Answerer*> answerers = Answerers();
  if (std::any_of(answerers.begin(), answerers.end(), [modal](Answerer* a) { return a->m_takes(modal); })) return;
  ADD_FAILURE() << "a modal window opened that the test does not answer: " << Describe(*modal).toStdString();
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}

}  // namespace testsupport
