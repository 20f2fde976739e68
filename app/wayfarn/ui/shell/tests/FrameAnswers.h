#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CPDlg.h"
#include "CXDialogTemplate.h"
#include "ModalWatch.h"

// Answers the modal windows a frame command opens, as the user does. Each window goes once to the
// handler of its type, run from the window's own event loop so that the handler may open further
// windows; message boxes are read and closed with their default button; progress windows are left
// to run; any other window fails the test and is closed.
class FrameAnswers {
 public:
  FrameAnswers() { Arm(); }

  template <typename Window>
  void On(std::function<void(Window*)> act) {
    m_handlers.push_back({[](QWidget* modal) { return dynamic_cast<Window*>(modal) != nullptr; },
                          [act](QWidget* modal) { act(dynamic_cast<Window*>(modal)); }});
  }
  void Clear() {
    m_handlers.clear();
    messages.clear();
  }
  // The texts of the message boxes shown, each box's labels joined.
  std::vector<std::string> messages;

 private:
  struct Handler_S {
    std::function<bool(QWidget*)> takes;
    std::function<void(QWidget*)> act;
  };

  void Arm() {
    m_watch.OnNextModal([this](QWidget* modal) {
      Handle(modal);
      Arm();
    });
  }
  void Handle(QWidget* modal) {
    if (auto* box = qobject_cast<CXDialogTemplate*>(modal)) {
      QPushButton* button = box->Button(box->DefaultId() ? box->DefaultId() : box->ButtonIds().front());
      // Its buttons may wait a moment.
      if (!button || !button->isEnabled()) return;
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) text += (text.empty() ? "" : " ") + label->text().toStdString();
      messages.push_back(text);
      button->click();
      return;
    }
    if (dynamic_cast<CPDlg*>(modal)) return;
    for (const QPointer<QWidget>& seen : m_seen)
      if (seen == modal) return;
    m_seen.emplace_back(modal);
    for (const Handler_S& handler : m_handlers) {
      if (!handler.takes(modal)) continue;
      QTimer::singleShot(0, modal, [act = handler.act, modal] { act(modal); });
      return;
    }
    ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
    modal->close();
  }

  testsupport::ModalWatch m_watch;
  std::vector<Handler_S> m_handlers;
  std::vector<QPointer<QWidget>> m_seen;
};

// Types the file's name into the save dialog, in the file's folder, and saves.
inline void TypeFileName(QFileDialog* dialog, const std::filesystem::path& folder, const QString& typed) {
  dialog->setDirectory(QString::fromStdString(folder.string()));
  auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!line) {
    ADD_FAILURE() << "the save dialog has no name field";
    dialog->reject();
    return;
  }
  line->setText(typed);
  static_cast<QDialog*>(dialog)->accept();
}
