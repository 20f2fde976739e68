#pragma once

#include <QPixmap>
#include <QRadioButton>

// A radio button of the command panes: white background, and its box drawn from the 13 x 13
// images of the program's radio strip by state (unchecked, checked, each also hovered, pressed and
// disabled).
class CPNRadioButton : public QRadioButton {
 public:
  explicit CPNRadioButton(QWidget* parent = nullptr);

  // The strip image of a state: 0 unchecked, 1 checked, 2 and 3 hovered, 4 and 5 pressed, 6 and 7
  // disabled; the disabled state wins over the others, pressing over hovering.
  static int StripImage(bool checked, bool hovered, bool pressed, bool enabled);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_strip;
};
