#pragma once

#include <QLineEdit>

#include <cstdint>

// A number box of the equipment dialogs that remembers the text it was given, so that OK writes a
// value only when the user changed it: a stored 100 km shown as "62.2" mi stays exactly 100 km.
// A number is read from the text's start ("89.9 EUR" is 89.9); a text without one reads as 0.
class EquipNumberEdit : public QLineEdit {
 public:
  explicit EquipNumberEdit(QWidget* parent) : QLineEdit(parent) {}

  void Show(const QString& text);
  bool IsChanged() const { return text() != m_shown; }
  double Number() const;
  int32_t Integer() const;

 private:
  QString m_shown;
};
