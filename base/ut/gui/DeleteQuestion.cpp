#include "DeleteQuestion.h"

#include "XMessageBox.h"
#include "utLangString.h"

utWString_C DeleteQuestionText(uint32_t questionId, const std::vector<utWString_C>& names) {
  utWString_C question = LoadLangString(questionId);
  if (!names.empty()) question.Append(u'\n');
  for (const utWString_C& name : names) {
    utWString_C line;
    Format(line, u"\n\"%s\"", name.GetStr() ? name.GetStr() : u"");
    question.Append(line);
  }
  return question;
}

bool AskDefaultNo(QWidget* owner, const char16_t* caption, const utWString_C& question) {
  XMessageBoxParams params;
  params.options = XMB::kEscapeMeansNo;
  const uint32_t answer =
      XMessageBox(owner, question.GetStr(), caption, XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2, &params);
  return (answer & ~XMB::kCheckBoxMask) == XMB::kIdYes;
}

bool AskToDelete(QWidget* owner, const char16_t* caption, uint32_t questionId, const std::vector<utWString_C>& names) {
  return AskDefaultNo(owner, caption, DeleteQuestionText(questionId, names));
}
