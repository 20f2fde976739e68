/*
 * Tells filled text from typed text by comparison alone, so typing the filled text back makes the
 * edit unchanged again.
 */
#include "velorit/ui/health/CFilledValueEdit.h"

#include <QRegularExpression>

CFilledValueEdit::CFilledValueEdit(QWidget* parent) : QLineEdit(parent) { setAlignment(Qt::AlignCenter); }

void CFilledValueEdit::SetFilled(const QString& text, double stored) {
  m_filled = true;
  m_filledText = text;
  m_stored = stored;
  setText(text);
}

double CFilledValueEdit::Number() const {
  // "72.5 kg" gives 72.5 and ".5" gives 0.5; a comma ends the number, so "72,5" gives 72.
  static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
  const QRegularExpressionMatch m = leading.match(text());
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

double CFilledValueEdit::Value(const std::function<double(double)>& toStored) const {
  return IsUnchanged() ? m_stored : toStored(Number());
}

void CFilledValueEdit::Reshow(const std::function<QString(double)>& storedToText,
                              const std::function<double(double)>& typedToStored) {
  if (IsUnchanged()) {
    SetFilled(storedToText(m_stored), m_stored);
  } else if (!text().isEmpty()) {
    // The remembered text stays as it was, so this still counts as typed; an empty edit stays
    // empty instead of becoming 0.
    setText(storedToText(typedToStored(Number())));
  }
}
