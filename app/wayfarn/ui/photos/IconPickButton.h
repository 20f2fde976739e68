#pragma once

#include <QPushButton>
#include <QString>

struct vrkPOI_C;

// The icon button of the property dialogs: shows the chosen icon and opens the icon picker
// (CIconSelectorDlg) on a click; OK there makes the picked icon the chosen one, Cancel keeps it.
class IconPickButton : public QPushButton {
  Q_OBJECT

 public:
  explicit IconPickButton(const QString& iconName, QWidget* parent = nullptr);
  // The icon of a POI's style; empty without one.
  static QString IconOf(const vrkPOI_C* poi);

  const QString& IconName() const { return m_iconName; }
  // Runs the picker over the button's dialog.
  void Pick();

 private:
  void ShowIcon();

  QString m_iconName;
};
