#include "DeleteQuestion.h"

#include "XMessageBox.h"
#include "utLangString.h"

bool AskToDelete(QWidget* owner, uint32_t questionId, const utWString_C& name) {
  utWString_C question;
  Format(question, u"%s\n\n\"%s\"", LoadLangString(questionId).GetStr(), name.GetStr() ? name.GetStr() : u"");
  XMessageBoxParams params;
  params.options = XMB::kEscapeMeansNo;
  const uint32_t answer = XMessageBox(owner, question.GetStr(), u"Velorit",
                                      XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2, &params);
  return (answer & ~XMB::kCheckBoxMask) == XMB::kIdYes;
}
