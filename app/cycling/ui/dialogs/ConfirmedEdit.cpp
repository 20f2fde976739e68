#include "ConfirmedEdit.h"

#include "CSportDB.h"
#include "XMessageBox.h"
#include "utLangString.h"

bool StoreConfirmedEdit(QWidget* owner) { return TellSaveResult(owner, CSportDB::Instance().SaveAll()); }

bool TellSaveResult(QWidget* owner, int32_t result) {
  if (result == 0) return true;
  const SportSaveFailure_S& failure = CSportDB::Instance().GetSaveFailure();
  const utWString_C text = FormatLangString(
      failure.changesLost
          ? u"The change could not be saved to %s: %s. The changes to that file since it was last saved cannot be "
            u"stored in this run; the file keeps what it held then."
          : u"The change could not be saved to %s: %s. Velorit keeps it and tries again with the next save.",
      {failure.Failed() ? failure.file : utWString_C(u"the sport database"),
       failure.Failed() ? failure.reason : utWString_C(u"the save failed")});
  XMessageBox(owner, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
  return false;
}
