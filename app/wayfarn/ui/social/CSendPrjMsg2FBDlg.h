#pragma once

#include <string>

#include "wayfarn/ui/trip/CTripWizard.h"

class QLineEdit;
class QPlainTextEdit;

// Third page of the social upload: the wall message, the post's name (the trip's name on the first
// visit) and its description.
class CSendPrjMsg2FBDlg : public CTripWizardPage {
 public:
  CSendPrjMsg2FBDlg();

  void GetTexts(std::u16string& message, std::u16string& name, std::u16string& description) const;

  QPlainTextEdit* MessageEdit() const { return m_message; }
  QLineEdit* NameEdit() const { return m_name; }
  QPlainTextEdit* DescriptionEdit() const { return m_description; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  QPlainTextEdit* m_message;
  QLineEdit* m_name;
  QPlainTextEdit* m_description;
  bool m_visited = false;
};
