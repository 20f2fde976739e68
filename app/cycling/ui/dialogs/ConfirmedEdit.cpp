#include "ConfirmedEdit.h"

#include "CSportDB.h"
#include "XMessageBox.h"

bool StoreConfirmedEdit(QWidget* owner) {
  if (CSportDB::Instance().SaveAll() == 0) return true;
  XMessageBox(owner, u"The change could not be written to the sport database; it is kept until the program ends.",
              u"Velorit", XMB::kOk | XMB::kIconStop);
  return false;
}
