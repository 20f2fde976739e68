#pragma once

#include <QFrame>

// A borderless host between a child window and its parent, so the child can live in a dock or a
// tab page: a 2-pixel frame in the button-face colour with a one-pixel shadow line, the child
// filling the rest. The focus goes on to the child.
class CThinFrame : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kBorder = 2;

  explicit CThinFrame(QWidget* parent = nullptr);

  // Puts the child into the frame (which takes the child's place among its parent's children,
  // when it has one) and returns the frame.
  static CThinFrame* Attach(QWidget* child);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};
