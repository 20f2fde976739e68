#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour and lets the user pick another in the colour dialog.
class CColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CColorButton(QWidget* parent = nullptr);

  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);

 signals:
  void ColorChanged(const QColor& color);

 private:
  void Choose();
  QColor m_color = Qt::black;
};
