/*
 * Stops a dialog from taking text without a leading number, telling the user why and leaving the
 * box ready for retyping.
 */
#include "velorit/ui/health/RefusedNumber.h"

#include <QLineEdit>
#include <QWidget>

#include <string>

#include "LangText.h"
#include "velorit/HealthStrings.h"
#include "velorit/ui/health/HealthNumbers.h"
#include "XMessageBox.h"

bool RefuseNonNumber(QLineEdit* box, uint32_t what, QWidget* owner) {
  // Blanks alone count as empty; "70 kg" passes, since the start decides.
  if (box->text().trimmed().isEmpty() || HealthNumbers::StartsWithReal(box->text())) return false;
  // Named strings keep the c_str() pointers valid during the LangText call.
  const std::u16string typed = box->text().toStdU16String();
  const std::u16string named = LangText(what).toStdU16String();
  const QString message = LangText(IDS_NOT_A_NUMBER, {typed.c_str(), named.c_str()});
  XMessageBox(owner, reinterpret_cast<const char16_t*>(message.utf16()),
              reinterpret_cast<const char16_t*>(owner->windowTitle().utf16()),
              XMB::kOk | XMB::kIconExclamation);
  box->setFocus();
  box->selectAll();
  return true;
}
