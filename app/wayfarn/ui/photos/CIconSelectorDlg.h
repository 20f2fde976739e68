#pragma once

#include <QString>

#include "wayfarn/ui/photos/CIconPoolDlg.h"

// The icon picker of the property dialogs: the icon manager's list with OK and Cancel. It opens
// with the icon of the given name selected; after OK the chosen name is the label selected then,
// or the given name when none was.
class CIconSelectorDlg : public CIconPoolDlg {
  Q_OBJECT

 public:
  explicit CIconSelectorDlg(const QString& iconName, QWidget* parent = nullptr);

  QString SelectedName() const { return m_selected; }
  void accept() override;

 protected:
  void OnFilled() override;

 private:
  QString m_selected;
};
