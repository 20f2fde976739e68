#pragma once

#include <QDateEdit>

// A date box in which a click selects the part under it (year, month or day), so that typed digits
// replace that part; the arrow keys and the calendar work as in any date box.
class SectionDateEdit : public QDateEdit {
 public:
  SectionDateEdit(const QDate& date, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
