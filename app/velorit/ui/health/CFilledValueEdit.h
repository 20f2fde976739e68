#pragma once

#include <QLineEdit>

#include <functional>

// A number edit that remembers the text the program filled in and the stored value it stands for:
// while the edit still shows that text, Value gives the stored value untouched, so showing a value
// in another unit and reading it back loses nothing. Typed text is read leniently (its leading
// number, 0 when none) and turned back into the stored unit by the reader's conversion.
class CFilledValueEdit : public QLineEdit {
 public:
  explicit CFilledValueEdit(QWidget* parent = nullptr);

  void SetFilled(const QString& text, double stored);
  bool IsUnchanged() const { return m_filled && text() == m_filledText; }
  // The stored value while unchanged, else toStored of the leading number of the text.
  double Value(const std::function<double(double)>& toStored) const;
  // The leading number of the text (0 when none).
  double Number() const;
  // Shows the value in another unit: unchanged text is replaced by the stored value's new text
  // (still unchanged); typed text by the typed value's.
  void Reshow(const std::function<QString(double)>& storedToText, const std::function<double(double)>& typedToStored);

 private:
  bool m_filled = false;
  QString m_filledText;
  double m_stored = 0.0;
};
