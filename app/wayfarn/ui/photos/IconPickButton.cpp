/*
 * Keeps an icon name and draws the button's icon from the system icon list; a pick that ends with
 * OK replaces the name, then redraws.
 */
#include "wayfarn/ui/photos/IconPickButton.h"

#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "LangText.h"
#include "NamedIconList.h"
#include "wayfarn/ui/photos/TripIconLists.h"
#include "wayfarn/WayfarnStrings.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"

IconPickButton::IconPickButton(const QString& iconName, QWidget* parent)
    : QPushButton(LangText(IDS_ICON_BUTTON), parent), m_iconName(iconName) {
  connect(this, &QPushButton::clicked, this, &IconPickButton::Pick);
  ShowIcon();
}

QString IconPickButton::IconOf(const vrkPOI_C* poi) {
  const vrkVStyle_C* style = poi ? vrkPOI::GetStyle(poi) : nullptr;
  // Both the style and its icon name may be null, and either case gives an empty name.
  const char16_t* name = style ? vrkVStyle::GetIconName(style) : nullptr;
  return name ? QString::fromUtf16(name) : QString();
}

void IconPickButton::Pick() {
  CIconSelectorDlg picker(m_iconName, window());
  if (picker.exec() != QDialog::Accepted) return;
  m_iconName = picker.SelectedName();
  ShowIcon();
}

void IconPickButton::ShowIcon() {
  NamedIconList& icons = SystemIconList();
  // Loads the shared list on first need; if it is still empty afterwards, the button gets no icon
  // but keeps the name as its tooltip.
  if (icons.Count() == 0) icons.Load();
  setIcon(icons.Count() > 0 ? icons.Image(icons.Find(m_iconName)) : QIcon());
  setToolTip(m_iconName);
}
