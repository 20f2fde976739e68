#include "velorit/ui/widgets/SectionDateEdit.h"

#include <QEvent>
#include <QLineEdit>

SectionDateEdit::SectionDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
  lineEdit()->installEventFilter(this);
}

bool SectionDateEdit::eventFilter(QObject* watched, QEvent* event) {
  // The press has put the cursor into a part; a drag's own selection is left alone.
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText())
    setSelectedSection(currentSection());
  return QDateEdit::eventFilter(watched, event);
}
