#include "velorit/ui/health/RefusedNumber.h"

#include <QLineEdit>
#include <QWidget>

#include "velorit/ui/health/HealthNumbers.h"
#include "XMessageBox.h"

bool RefuseNonNumber(QLineEdit* box, const QString& what, QWidget* owner) {
  if (box->text().trimmed().isEmpty() || HealthNumbers::StartsWithReal(box->text())) return false;
  const QString message = QStringLiteral("\"%1\" is not %2. Please type a number, or leave the box empty.")
                              .arg(box->text(), what);
  XMessageBox(owner, reinterpret_cast<const char16_t*>(message.utf16()),
              reinterpret_cast<const char16_t*>(owner->windowTitle().utf16()),
              XMB::kOk | XMB::kIconExclamation);
  box->setFocus();
  box->selectAll();
  return true;
}
