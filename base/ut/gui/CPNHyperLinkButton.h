#pragma once

#include <QPushButton>

// A push button drawn as a link: blue text on white in every state, a hand cursor.
class CPNHyperLinkButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CPNHyperLinkButton(QWidget* parent = nullptr);
};
