#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "utWString.h"

class CIconListCtrl;
class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// Base of the icon manager and the icon selector: the system pool's icons in a list whose labels
// rename the icons, an import button that copies image files into the pool (asking before it
// replaces a file of the same name) and a button that removes the selected icons. Both keep their
// place as "CIconMgrDlg".
class CIconPoolDlg : public QDialog {
  Q_OBJECT

 public:
  struct Hooks_S {
    // The image files chosen; none after Cancel.
    std::function<std::optional<QStringList>(const QString& filter)> pickFiles;
    // A message box (XMessageBox style bits); the button pressed.
    std::function<int(const utWString_C& text, uint32_t style)> ask;
    // Shows a workspace error code with the name.
    std::function<void(int32_t code, const utWString_C& name)> showError;
  };
  // The file dialog's filter; every extension in both letter cases.
  static QString ImageFilter();

  void SetHooks(Hooks_S hooks) { m_hooks = std::move(hooks); }
  // Refills the list from the pool and the image list.
  void FillList();
  // Asks for files and adds them; QDialog::Rejected when the file dialog was cancelled.
  int Import();

  CIconListCtrl* List() const { return m_list; }
  QPushButton* ImportButton() const { return m_import; }
  QToolButton* RemoveButton() const { return m_remove; }

 protected:
  explicit CIconPoolDlg(QWidget* parent);
  // The row of the dialog's own buttons.
  QHBoxLayout* ButtonRow() const { return m_buttons; }
  // The selector marks its icon after each fill.
  virtual void OnFilled() {}

 private:
  void RemoveSelected();
  void OnLabelEdited(QListWidgetItem* item);
  void UpdateRemoveButton();
  void ShowError(int32_t code, const utWString_C& name) const;

  Hooks_S m_hooks;
  QLabel* m_label;
  QPushButton* m_import;
  QToolButton* m_remove;
  CIconListCtrl* m_list;
  QHBoxLayout* m_buttons;
};
