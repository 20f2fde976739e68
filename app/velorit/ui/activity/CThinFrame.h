#pragma once

#include <QPointer>
#include <QWidget>

// Holds one child window inside a 2-pixel frame of the 3D face colour with a one-pixel shadow
// line along its outer edge. The frame takes the child's place under the child's parent and
// passes the focus on to it; Qt's parent deletes it with the child.
class CThinFrame : public QWidget {
 public:
  static constexpr int kFrameWidth = 2;

  CThinFrame() = default;

  // Becomes a visible child of the child's parent with the child inside; false for no child, a
  // child without parent, or a frame that holds one already.
  bool Attach(QWidget* child);
  QWidget* Child() const { return m_child; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> m_child;
};
